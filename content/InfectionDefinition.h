#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <vector>

namespace content
{

// The infection blobs of a gameplay: one per position (along, across the wound from its middle,
// world units), on the skin.
struct InfectionDefinition
{
  std::vector<engine::Vec2> positions;
  float size = 0.012f; // diameter
  engine::Color color = engine::Color{0.78f, 0.80f, 0.25f, 1.0f};
};

} // namespace content
