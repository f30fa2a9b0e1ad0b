#include "content/GameSceneBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/core/AssetStore.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Character.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayController.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/core/PreferenceService.h"
#include "game/core/StageTypeNames.h"
#include "game/core/TouchManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/TestGameplayStage.h"
#include "game/stages/Wound.h"
#include "game/ui/UIBuilder.h"
#include "game/ui/UIManager.h"

namespace content
{
namespace
{
void FillGameData(GameData& data, const GameDataDefinition& d)
{
  data.gainedCoinAtLevel = d.gainedCoinAtLevel;
  data.rewardedCoinMultiplier = d.rewardedCoinMultiplier;
  data.isFreeGift = d.isFreeGift;
  data.requiredLevelCountForGift = d.requiredLevelCountForGift;
  data.giftCoinMinAmount = d.giftCoinMinAmount;
  data.giftCoinMaxAmount = d.giftCoinMaxAmount;
  data.isPlayBloodParticleAtLanceCut = d.isPlayBloodParticleAtLanceCut;
  data.sewWoundType = d.sewWoundType;
  data.objectPickType = d.objectPickType;
  data.SetObjectPickingPullResistance(d.objectPickingPullResistance);
  data.upgradeWithRewardedWhenNotEnoughCurrency = d.upgradeWithRewardedWhenNotEnoughCurrency;
  data.interstitialPosition = static_cast<InterstitialPosition>(d.interstitialPosition);
  data.unitStageIcons = d.unitStageIcons;
}

LevelData& MakeLevelData(engine::Scene& scene, engine::Object& templates,
                         const LevelDefinition& definition)
{
  LevelData& data = scene.System<AssetStore>().CreateLevelData();
  data.ID = definition.ID;
  data.gameplayStages = definition.gameplayStages;
  data.levelTemplate = &BuildLevelObject(scene, definition.levelTemplate, &templates);
  data.instantiate = [recipe = definition.levelTemplate](engine::Object& parent)
  { return &BuildLevelObject(parent.scene(), recipe, &parent); };
  return data;
}

Character& MakeCharacter(engine::Object& slot, const char* name)
{
  engine::Object& model = slot.scene().CreateObject(name, &slot);
  return model.AddComponent<Character>();
}
} // namespace

Level& BuildLevelObject(engine::Scene& scene, const LevelTemplateDefinition& definition,
                        engine::Object* parent)
{
  engine::Object& root = scene.CreateObject(definition.name, parent);
  Level& level = root.AddComponent<Level>();
  level.characterData = definition.characterData;
  level.cameraDistance = definition.cameraDistance;
  level.cameraOffset = definition.cameraOffset;
  for (size_t g = 0; g < definition.gameplays.size(); ++g)
  {
    const GameplayDefinition& source = definition.gameplays[g];
    engine::Object& holder = scene.CreateObject("Gameplay" + std::to_string(g + 1), &root);
    Gameplay gameplay;
    gameplay.syringeDirection = source.syringeDirection;
    if (source.wound)
    {
      engine::Object& wound = scene.CreateObject(source.wound->name, &holder);
      wound.transform().SetLocalPosition(source.wound->position);
      gameplay.wound = &wound.AddComponent<Wound>();
    }
    level.gameplays.push_back(std::move(gameplay));
  }
  return level;
}

GameScene BuildGameScene(const GameSceneSettings& settings)
{
  const Content content = LoadContent(settings.contentDir);
  if (!content.ok())
  {
    GameScene failed;
    failed.errors = content.errors;
    return failed;
  }
  return BuildGameScene(content, settings);
}

GameScene BuildGameScene(const Content& content, const GameSceneSettings& settings)
{
  GameScene out;
  if (!content.ok())
  {
    out.errors = content.errors;
    return out;
  }
  out.scene = std::make_unique<engine::Scene>(settings.seed);
  engine::Scene& scene = *out.scene;
  if (!settings.dataDir.empty())
  {
    scene.application().SetDataDir(settings.dataDir);
    scene.System<PreferenceService>().Open(settings.dataDir);
  }
  AssetStore& assets = scene.System<AssetStore>();

  GameData& gameData = assets.CreateGameData();
  FillGameData(gameData, content.gameData);
  Material& woundMaterial = assets.CreateMaterial("WoundMaterial");
  Material& cleanBoneMaterial = assets.CreateMaterial("CleanBoneMaterial");
  Material& dirtyBoneMaterial = assets.CreateMaterial("DirtyBoneMaterial");
  woundMaterial.color =
      engine::ParseHtmlColor(content.materials.woundMaterial).value_or(woundMaterial.color);
  cleanBoneMaterial.color =
      engine::ParseHtmlColor(content.materials.cleanBoneMaterial).value_or(cleanBoneMaterial.color);
  dirtyBoneMaterial.color =
      engine::ParseHtmlColor(content.materials.dirtyBoneMaterial).value_or(dirtyBoneMaterial.color);

  // Services first, so their set-up runs before the game's.
  scene.CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
  scene.CreateObject("AdManager").AddComponent<AdManager>();
  scene.CreateObject("BasicRoutineHandler").AddComponent<BasicRoutineHandler>();

  engine::Object& cameraObject = scene.CreateObject("GameCamera");
  GameCamera& camera = cameraObject.AddComponent<GameCamera>();
  camera.positionAtHospitalRoom = content.camera.positionAtHospitalRoom;
  camera.anglesAtHospitalRoom = content.camera.anglesAtHospitalRoom;
  camera.positionAtOperationRoom = content.camera.positionAtOperationRoom;
  camera.anglesAtOperationRoom = content.camera.anglesAtOperationRoom;

  engine::Object& controllerObject = scene.CreateObject("GameplayController");
  GameplayController& controller = controllerObject.AddComponent<GameplayController>();
  if (settings.standInStages)
    for (std::string_view name : kStageTypeNames)
    {
      engine::Object& stageObject = scene.CreateObject(std::string(name), &controllerObject);
      TestGameplayStage& stage = stageObject.AddComponent<TestGameplayStage>();
      stage.standInFor = std::string(name);
      stage.finishAfterSeconds = settings.standInFinishSeconds;
      stage.stageId = static_cast<int>(controller.gameplayStages.size()) + 1;
      stage.toolData.toolName = std::string(name);
      controller.gameplayStages.emplace_back(&stage);
      out.standInStages.emplace_back(&stage);
    }

  engine::Object& referencePoint = scene.CreateObject("LevelReferencePoint");
  engine::Object& templates = scene.CreateObject("LevelTemplates");
  templates.SetActive(false);
  engine::Object& levelObject = scene.CreateObject("LevelManager");
  LevelManager& levels = levelObject.AddComponent<LevelManager>();
  levels.levelReferencePoint = &referencePoint;
  for (const auto& definition : content.levels)
    levels.allLevelDatas.emplace_back(&MakeLevelData(scene, templates, definition));
  if (content.testLevel)
    levels.testLevelData = &MakeLevelData(scene, templates, *content.testLevel);

  engine::Object& lights = scene.CreateObject("Lights");
  LightSwitcher& lightSwitcher = lights.AddComponent<LightSwitcher>();
  lightSwitcher.hospitalLight = &scene.CreateObject("HospitalLight", &lights);
  engine::Object& operationLight = scene.CreateObject("OperationRoomLight", &lights);
  operationLight.SetActive(false);
  lightSwitcher.operationRoomLight = &operationLight;
  lightSwitcher.gameplayController = &controller;

  engine::Object& hospitalObject = scene.CreateObject("Hospital");
  HospitalManager& hospital = hospitalObject.AddComponent<HospitalManager>();
  for (const auto& floorDefinition : content.hospital.floors)
  {
    engine::Object& floorObject = scene.CreateObject(floorDefinition.name, &hospitalObject);
    Floor& floor = floorObject.AddComponent<Floor>();
    for (int s = 0; s < floorDefinition.patientSlots; ++s)
    {
      engine::Object& slot = scene.CreateObject("Patient" + std::to_string(s + 1), &floorObject);
      CharacterController& patient = slot.AddComponent<CharacterController>();
      patient.maleCharacter = &MakeCharacter(slot, "Male");
      patient.femaleCharacter = &MakeCharacter(slot, "Female");
      floor.patientPositions.emplace_back(&patient);
    }
    hospital.floors.emplace_back(&floor);
  }

  engine::Object& themes = scene.CreateObject("Themes");

  engine::Object& managerObject = scene.CreateObject("GameManager");
  GameManager& manager = managerObject.AddComponent<GameManager>();
  manager.levelManager = &levels;
  manager.gameplayController = &controller;
  manager.gameCamera = &camera;
  manager.gameData = &gameData;
  manager.hospitalManager = &hospital;
  manager.lightSwitcher = &lightSwitcher;
  manager.isTestLevel = content.gameManager.isTestLevel;
  manager.testLevelId = content.gameManager.testLevelId;
  manager.useDefaultCameraDistance = content.gameManager.useDefaultCameraDistance;
  manager.themeIndex = content.gameManager.themeIndex;
  for (const auto& themeName : content.gameManager.themes)
    manager.themes.emplace_back(&scene.CreateObject(themeName, &themes));
  manager.woundMaterial = &woundMaterial;
  manager.cleanBoneMaterial = &cleanBoneMaterial;
  manager.dirtyBoneMaterial = &dirtyBoneMaterial;

  out.ui = BuildGameUI(scene, manager);

  auto& touches = scene.CreateObject("TouchManager").AddComponent<Utilities::TouchManager>();
  touches.touchEventCamera = &camera;
  scene.CreateObject("InputHandler").AddComponent<InputHandler>();

  out.gameManager = &manager;
  out.touchManager = &touches;
  out.gameplayController = &controller;
  out.levelManager = &levels;
  out.uiManager = out.ui.uiManager;
  out.gameCamera = &camera;
  out.hospitalManager = &hospital;
  return out;
}

} // namespace content
