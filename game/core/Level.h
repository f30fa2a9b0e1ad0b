#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/Character.h"
#include "game/core/GameData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Wound;
class Level;

// One stage of a gameplay, named by the type name of its stage class.
struct LevelGameplayStageData
{
  std::string stageTypeName;
};

// The stages of one gameplay, in the order in which they are performed.
struct LevelGameplayStage
{
  std::vector<LevelGameplayStageData> gameplayStageData;
};

// The scene references of one gameplay of a level; stages read the members they need and must
// tolerate empty ones. Types not built yet (hair, dirt renderer) are held as plain objects.
struct Gameplay
{
  engine::Ref<Wound> wound;
  engine::Ref<engine::Object> hairController;
  engine::Ref<engine::Object> dirtRenderer;
  engine::Ref<engine::Object> glassParent;
  engine::Ref<engine::Object> infectionParent;
  engine::Ref<engine::Object> healthyBone;
  engine::Ref<engine::Object> brokenCleanBoneParent;
  engine::Ref<engine::Object> brokenDirtyBoneParent;
  // Where the gameplay's tray rests out of view beside the wound; empty: the tray keeps its place.
  engine::Ref<engine::Object> trayPoint;
  int syringeDirection = 0;
};

// A level definition (configuration asset). `levelTemplate` is the template object, kept
// inactive in the scene and readable without instantiating it; `instantiate` builds a fresh copy
// of that template under a parent and returns its Level (our scenes have no generic clone, so a
// template is instantiated by re-running the recipe it was built from).
class LevelData : public engine::Trackable
{
public:
  int ID = 0;
  engine::Ref<Level> levelTemplate;
  std::vector<LevelGameplayStage> gameplayStages;
  std::function<Level*(engine::Object& parent)> instantiate;
};

// The component at the root of an instantiated level template.
class Level : public engine::Component
{
public:
  CharacterData characterData;
  std::vector<Gameplay> gameplays;
  float cameraDistance = 1.0f;
  // x is added to world x, y to world z of the wound point.
  engine::Vec2 cameraOffset{0.0f};
  // The way this level's wounds are sewn, when its designer chose one; otherwise the game data's
  // sewWoundType (and the remote value over it) decides.
  std::optional<SewWoundType> sewWoundType;
  // The same for the way foreign objects are picked (the game data's objectPickType otherwise).
  std::optional<ObjectPickType> objectPickType;

  // The definition this level was created from (set by LevelManager::CreateLevel).
  LevelData* GetLevelData() const { return _levelData.Get(); }
  void SetLevelData(engine::Ref<LevelData> levelData) { _levelData = levelData; }

private:
  engine::Ref<LevelData> _levelData;
};
