#pragma once

#include "engine/math/Color.h"

#include <string>

namespace content
{

// The dirt of a gameplay ("dirt" in a level's gameplay): a patch over the wound's area that the
// cotton wipes off.
struct DirtDefinition
{
  std::string name = "Dirt";
  // Size of the patch along the wound and across it, world units.
  float length = 0.22f;
  float width = 0.08f;
  // Side of the paintable texture, texels.
  int textureSize = 256;
  // The dirt's colour. Its blue stays at or below 128, so dirty texels never count as clean.
  engine::Color color{0.40f, 0.28f, 0.15f, 0.92f};
};

} // namespace content
