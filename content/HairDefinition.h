#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace content
{

// The hair of a gameplay on the skin around its wound, in the wound's frame (x along the wound,
// y across it, world units from its middle). The strands stand on the grid of a HairGenerator of
// `size` and `density` centred on `offset`, one strand per cell (a little off the cell's centre).
// Strands inside the ellipse at `shaveAreaOffset` with half-axes `shaveAreaRadiuses` must be
// shaved; the others may be.
struct HairDefinition
{
  engine::Vec2 offset{0.0f};
  engine::Vec2 size{0.2f, 0.12f};
  int density = 40;
  engine::Vec2 shaveAreaOffset{0.0f};
  engine::Vec2 shaveAreaRadiuses{0.09f, 0.05f};
  float strandLength = 0.01f;
  engine::Color color = engine::Color{0.12f, 0.09f, 0.07f, 1.0f};
};

} // namespace content
