#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The lance cut's designer values (stages/LanceCutGameplayStage.json). Layers go by the names of
// layers.json, so the stage's masks and the scene objects' layers cannot drift apart.
struct LanceCutSettings
{
  // Each frame the lance covers frame time x lanceSpeed of the way to its target.
  float lanceSpeed = 10.0f;
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  // Added to the touch position before the drag ray cast, in screen heights.
  engine::Vec3 lanceOffset{0.0f};
};
