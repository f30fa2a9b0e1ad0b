#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The designer-set tuning of the clean-up stage (stages/CleanUpGameplayStage.json).
struct CleanUpSettings
{
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::LayerMask dirtLayer = engine::LayerMask::Nothing();
  engine::Vec3 cleanerOffset{0.0f};
  float hapticInterval = 0.1f;
  // The decal the cotton paints: its radius (world units), colour (the blue must be above 128,
  // so painted texels count as clean), strength and the share of the radius at full strength.
  float decalRadius = 0.02f;
  engine::Color decalColor{1.0f, 1.0f, 1.0f, 0.0f};
  float decalOpacity = 1.0f;
  float decalHardness = 0.8f;
  // The cotton ball's radius, world units.
  float cottonRadius = 0.015f;
};
