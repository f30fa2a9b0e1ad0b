#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The shaving stage's designer values (stages/ShaveGameplayStage.json).
struct ShaveSettings
{
  // The skin the shaver rests on, and the surface it slides on when the skin is missed.
  engine::LayerMask shaveAreaLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  // Added to the touch position before each ray cast, in screen heights.
  engine::Vec3 shaverOffset{0.0f};
  // Shortest time between two cutting vibrations, seconds.
  float hapticInterval = 0.1f;
  // A strand is cut when it lies closer than this to the shaver (world units).
  float shaveRadius = 0.02f;
};
