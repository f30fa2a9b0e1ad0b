#pragma once

#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

class LanceCutGameplayStage;

// The lance cut's designer values (stages/LanceCutGameplayStage.json). Layers go by the names of
// layers.json, so the stage's masks and the scene objects' layers cannot drift apart.
struct LanceCutSettings
{
  static constexpr const char* kStageTypeName = "LanceCutGameplayStage";

  StageIdentity identity;
  float lanceSpeed = 10.0f;
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 lanceOffset{0.0f};

  void ApplyTo(LanceCutGameplayStage& stage) const;
};
