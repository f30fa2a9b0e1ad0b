#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class AutoSewWithSpline;
class LanceCutGameplayStage;
class SewWoundGameplayStage;
class StapleTypeStitch;

// The designer-set tuning of the wound stages, as the content's stages folder holds it:
//   layers.json                    layer names -> object layer numbers (0 to 31)
//   LanceCutGameplayStage.json     LanceCutSettings
//   SewWoundGameplayStage.json     the stage's id and tool, "autoSewWithSpline" and
//                                  "stapleTypeStitch"
// Layer masks are written as arrays of layer names from layers.json. Builders that put patient,
// drag-surface and wound colliders on layers read the same names, so stage masks and scene
// objects cannot drift apart.

// Stage-level values every stage has.
struct StageIdentity
{
  int stageId = 0;
  GameplayStageToolData toolData;
};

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

  // The layer number of a name from layers.json; -1 when there is none.
  int Layer(const std::string& name) const;
};

// One problem in the stage settings: the file (relative to the content dir, such as
// "stages/LanceCutGameplayStage.json"), the field path (empty for the whole file), the problem.
struct StageSettingsError
{
  std::string file;
  std::string field;
  std::string message;

  std::string ToString() const;
};

struct StageSettingsLoad
{
  StageSettings settings;
  std::vector<StageSettingsError> errors;

  bool ok() const { return errors.empty(); }
};

// Reads the stages folder of a content dir (`contentDir`/stages). Never throws; every problem is
// reported, and the settings hold the defaults where a value was missing or bad.
StageSettingsLoad LoadStageSettings(const std::filesystem::path& contentDir);
