#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The infection cleaning's designer values (stages/InfectionCleaning.json), with the lengths of
// the blobs' animation, which the level builder gives every blob.
struct InfectionCleaningSettings
{
  engine::LayerMask infectionLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  // Added to the touch position before each ray cast, in screen heights.
  engine::Vec3 cleanerOffset{0.0f};
  // World units on the ground plane.
  float suctionRadius = 0.02f;
  // One idle cycle and the suck, seconds.
  float idleLength = 1.2f;
  float suckLength = 0.5f;
};
