#pragma once

#include "engine/math/Math.h"
#include "engine/math/LayerMask.h"
#include "game/core/BaseGameplayStage.h"

// The sewing stage's designer values (stages/SewWoundGameplayStage.json): its own, and those of
// its two ways of sewing. Layers go by the names of layers.json.

struct AutoSewSettings
{
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 needleOffset{0.0f};
  float hapticInterval = 0.1f;
  // The yarn of the SewingPart template: radius of its tube, world units.
  float yarnRadius = 0.0015f;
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
  // The tool the selector and the stage bar name while wounds are stapled; an empty name: the
  // sewing stage's own (the needle).
  GameplayStageToolData toolData;
};

struct SewWoundSettings
{
  AutoSewSettings autoSewWithSpline;
  StapleSettings stapleTypeStitch;
};
