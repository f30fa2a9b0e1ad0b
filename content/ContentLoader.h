#pragma once

#include "engine/math/Math.h"
#include "game/core/Character.h"
#include "game/core/Level.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content
{

// One problem in the designer content: the file (relative to the content dir), the field (a
// path such as "levelTemplate.gameplays[1].wound.position"; empty for the whole file) and what
// is wrong with it.
struct ContentError
{
  std::string file;
  std::string field;
  std::string message;

  // "levels/level_055.json: gameplayStages[0]...: message"
  std::string ToString() const;
};

struct WoundDefinition
{
  std::string name = "Wound";
  engine::Vec3 position{0.0f}; // local to the level root
};

struct GameplayDefinition
{
  std::optional<WoundDefinition> wound;
  int syringeDirection = 0;
};

// The template of a level: its patient, camera placement and gameplays.
struct LevelTemplateDefinition
{
  std::string name;
  CharacterData characterData;
  float cameraDistance = 1.0f;
  engine::Vec2 cameraOffset{0.0f};
  std::vector<GameplayDefinition> gameplays;
};

// One level file: the definition and its template.
struct LevelDefinition
{
  std::string file; // relative to the content dir
  int ID = 0;
  std::vector<LevelGameplayStage> gameplayStages;
  LevelTemplateDefinition levelTemplate;
};

// The designer-set starting values of the game data asset.
struct GameDataDefinition
{
  int gainedCoinAtLevel = 200;
  int rewardedCoinMultiplier = 5;
  bool isFreeGift = false;
  int requiredLevelCountForGift = 8;
  int giftCoinMinAmount = 200;
  int giftCoinMaxAmount = 300;
  bool isPlayBloodParticleAtLanceCut = false;
  int sewWoundType = 0;
  int objectPickType = 0;
  int objectPickingPullResistance = 10;
  bool upgradeWithRewardedWhenNotEnoughCurrency = true;
  int interstitialPosition = 2;
  std::vector<std::string> unitStageIcons;
};

struct GameManagerDefinition
{
  bool isTestLevel = false;
  int testLevelId = 0;
  bool useDefaultCameraDistance = false;
  int themeIndex = 0;
  std::vector<std::string> themes;
};

struct CameraDefinition
{
  engine::Vec3 positionAtHospitalRoom{0.0f};
  engine::Vec3 anglesAtHospitalRoom{0.0f};
  engine::Vec3 positionAtOperationRoom{0.0f};
  engine::Vec3 anglesAtOperationRoom{0.0f};
};

// Shared material colours (HTML colour text).
struct MaterialsDefinition
{
  std::string woundMaterial = "#811F1F";
  std::string cleanBoneMaterial = "#ABABA5";
  std::string dirtyBoneMaterial = "#FFFFFF";
};

struct FloorDefinition
{
  std::string name;
  int patientSlots = 1;
};

struct HospitalDefinition
{
  std::vector<FloorDefinition> floors;
};

// Everything under a content dir. `errors` lists every problem found; content with errors must
// not be started.
struct Content
{
  std::filesystem::path dir;
  GameDataDefinition gameData;
  GameManagerDefinition gameManager;
  CameraDefinition camera;
  MaterialsDefinition materials;
  HospitalDefinition hospital;
  std::vector<LevelDefinition> levels; // the catalogue, in file-name order
  std::optional<LevelDefinition> testLevel;
  std::vector<ContentError> errors;

  bool ok() const { return errors.empty(); }
};

// Reads and checks the content dir:
//   game.json         game data, game manager, camera poses, material colours
//   hospital.json     floors and their patient slots
//   levels/*.json     the level catalogue, one level per file
//   test_level.json   the level played in test mode (optional)
// Never throws; every problem is reported in Content::errors.
Content LoadContent(const std::filesystem::path& dir);

// The content shipped with the build.
std::filesystem::path DefaultContentDir();

} // namespace content
