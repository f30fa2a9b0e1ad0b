#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <string>

// A shared material, reduced to what the game changes on it so far: its colour. Placeholder
// until the renderer's materials exist.
class Material : public engine::Trackable
{
public:
  std::string name;
  engine::Color color = engine::Color::White();
};
