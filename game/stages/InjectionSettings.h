#pragma once

#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

class Injection;

// The injection's designer values (stages/Injection.json).
struct InjectionSettings
{
  static constexpr const char* kStageTypeName = "Injection";

  StageIdentity identity;
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 syringeOffset{0.0f};
  float pusherResistance = 0.1f;

  void ApplyTo(Injection& stage) const;
};
