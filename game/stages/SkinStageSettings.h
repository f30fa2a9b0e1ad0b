#pragma once

// The designer-set tuning of the stages that work on the skin around a wound (shaving, infection
// cleaning, injection), read from the content's stages folder and applied to the stages; the
// tool and effect looks their builders make are tuned here too. Layers go by the names of
// layers.json, as in StageSettings.

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/stages/StageSettings.h"

class InfectionCleaning;
class Injection;
class ShaveGameplayStage;

struct ShaveSettings
{
  StageIdentity identity;
  engine::LayerMask shaveAreaLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 shaverOffset{0.0f};
  float hapticInterval = 0.1f;
  float shaveRadius = 0.02f;

  void ApplyTo(ShaveGameplayStage& stage) const;
};

struct InfectionCleaningSettings
{
  StageIdentity identity;
  engine::LayerMask infectionLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 cleanerOffset{0.0f};
  float suctionRadius = 0.02f;
  // The blobs' animation: one idle cycle and the suck, seconds.
  float idleLength = 1.2f;
  float suckLength = 0.5f;

  void ApplyTo(InfectionCleaning& stage) const;
};

struct InjectionSettings
{
  StageIdentity identity;
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 syringeOffset{0.0f};
  float pusherResistance = 0.1f;

  void ApplyTo(Injection& stage) const;
};

struct SkinStageSettings
{
  ShaveSettings shave;
  InfectionCleaningSettings infectionCleaning;
  InjectionSettings injection;
};
