#pragma once

#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

class ShaveGameplayStage;

// The shaving stage's designer values (stages/ShaveGameplayStage.json).
struct ShaveSettings
{
  static constexpr const char* kStageTypeName = "ShaveGameplayStage";

  StageIdentity identity;
  engine::LayerMask shaveAreaLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 shaverOffset{0.0f};
  float hapticInterval = 0.1f;
  float shaveRadius = 0.02f;

  void ApplyTo(ShaveGameplayStage& stage) const;
};
