#pragma once

#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

class InfectionCleaning;

// The infection cleaning's designer values (stages/InfectionCleaning.json), with the lengths of
// the blobs' animation, which the level builder gives every blob.
struct InfectionCleaningSettings
{
  static constexpr const char* kStageTypeName = "InfectionCleaning";

  StageIdentity identity;
  engine::LayerMask infectionLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 cleanerOffset{0.0f};
  float suctionRadius = 0.02f;
  // One idle cycle and the suck, seconds.
  float idleLength = 1.2f;
  float suckLength = 0.5f;

  void ApplyTo(InfectionCleaning& stage) const;
};
