#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/BoneStageSettings.h"
#include "game/stages/StageIdentity.h"

#include <map>
#include <string>
#include <vector>

class AutoSewWithSpline;
class LanceCutGameplayStage;
class SewWoundGameplayStage;
class StapleTypeStitch;

// The designer-set tuning of the wound stages (the content's stages folder holds it, and the
// content loader reads it), applied to the stages and their tool templates. Layers go by the
// names of layers.json: builders that put patient, drag-surface and wound colliders on layers
// read the same names, so stage masks and scene objects cannot drift apart.

struct LanceCutSettings
{
  StageIdentity identity;
  float lanceSpeed = 10.0f;
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 lanceOffset{0.0f};

  void ApplyTo(LanceCutGameplayStage& stage) const;
};

struct AutoSewSettings
{
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 needleOffset{0.0f};
  float hapticInterval = 0.1f;
  // The yarn of the SewingPart template: radius of its tube, world units.
  float yarnRadius = 0.0015f;

  void ApplyTo(AutoSewWithSpline& subStage) const;
};

struct StapleSettings
{
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask woundLayer = engine::LayerMask::Nothing();
  engine::Vec3 offset{0.0f};
  float rotationTolerance = 20.0f;
  float distanceTolerance = 0.05f;
  float decreasePercentageOfNeighborBlendShape = 0.3f;
  float successPercentage = 0.95f;
  // The line of the StaplePart template: its width, world units.
  float stapleWidth = 0.002f;

  void ApplyTo(StapleTypeStitch& subStage) const;
};

struct SewWoundSettings
{
  StageIdentity identity;
  AutoSewSettings autoSewWithSpline;
  StapleSettings stapleTypeStitch;

  // The stage's id and tool, and each sub-stage's tuning (the sub-stages must be set).
  void ApplyTo(SewWoundGameplayStage& stage) const;
};

struct StageSettings
{
  std::map<std::string, int> layers;
  LanceCutSettings lanceCut;
  SewWoundSettings sewWound;
  BoneStageSettings boneSwap;
  BoneStageSettings boneRepair;

  // The layer number of a name from layers.json; -1 when there is none.
  int Layer(const std::string& name) const;
};
