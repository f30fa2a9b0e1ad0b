#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <optional>

namespace content
{
// How far below a wound's plane the skin lies at a point (along, across the wound from its
// middle, world units); nothing where the point is off the body part. What lies on the skin
// around a wound (hair, infection blobs) is put on it with this.
using SkinDepth = std::function<std::optional<float>(const engine::Vec2& alongAcross)>;

// A flat skin: the wound's plane everywhere.
inline SkinDepth FlatSkin()
{
  return [](const engine::Vec2&) -> std::optional<float> { return 0.0f; };
}
} // namespace content
