#pragma once

#include "engine/math/Math.h"

#include <string>

namespace engine::ui
{

// A picture by asset name, with its size in pixels (0 x 0 when unknown).
struct Sprite
{
  std::string name;
  Vec2 size{0.0f};

  bool IsEmpty() const { return name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

} // namespace engine::ui
