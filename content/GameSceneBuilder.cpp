#include "content/GameSceneBuilder.h"

#include "content/BoneBuilder.h"
#include "content/RoomBuilder.h"
#include "content/StageRegistry.h"
#include "content/WoundBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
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
#include "game/core/TouchManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/TestGameplayStage.h"
#include "game/stages/Wound.h"
#include "game/ui/UIBuilder.h"
#include "game/ui/UIManager.h"

#include <set>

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
                         const LevelDefinition& definition,
                         const std::shared_ptr<const LevelBuildContext>& context)
{
  LevelData& data = scene.System<AssetStore>().CreateLevelData();
  data.ID = definition.ID;
  data.gameplayStages = definition.gameplayStages;
  data.levelTemplate = &BuildLevelObject(scene, definition.levelTemplate, &templates, *context);
  data.instantiate = [recipe = definition.levelTemplate, context](engine::Object& parent)
  { return &BuildLevelObject(parent.scene(), recipe, &parent, *context); };
  return data;
}

// Every stage type name the levels give, in name order.
std::set<std::string> StageTypeNamesOfLevels(const Content& content)
{
  std::set<std::string> names;
  const auto add = [&names](const LevelDefinition& level)
  {
    for (const auto& gameplay : level.gameplayStages)
      for (const auto& stage : gameplay.gameplayStageData)
        names.insert(stage.stageTypeName);
  };
  for (const auto& level : content.levels)
    add(level);
  if (content.testLevel)
    add(*content.testLevel);
  return names;
}

bool IsLimb(BodyPart part)
{
  return part != BodyPart::Chest && part != BodyPart::Belly;
}
bool IsArm(BodyPart part)
{
  return part == BodyPart::RightArm || part == BodyPart::LeftArm;
}

// How far down a limb (0 root .. 1 end) a garment covers it.
float ShirtCover(const BodyLayout& l, Sleeves sleeves)
{
  const float arm = BodyPartLength(l, BodyPart::RightArm);
  const float upper = glm::length(l.upperArm[0].b - l.upperArm[0].a);
  switch (sleeves)
  {
  case Sleeves::None:
    return 0.0f;
  case Sleeves::Short:
    return kShortSleeveShare * upper / arm;
  case Sleeves::Long:
    return 1.0f;
  }
  return 1.0f;
}
float PantsCover(const BodyLayout& l, LegLength length)
{
  const float leg = BodyPartLength(l, BodyPart::RightLeg);
  const float thigh = glm::length(l.thigh[0].b - l.thigh[0].a);
  return length == LegLength::Short ? kShortPantsShare * thigh / leg : 1.0f;
}

// Whether a garment covering limbs down to `cover` and, when `torso`, the chest and belly,
// leaves every wound of the level bare.
bool LeavesBare(const LevelTemplateDefinition& t, const BodyLayout& l, float cover, bool torso,
                bool arms)
{
  for (const auto& gameplay : t.gameplays)
  {
    if (!gameplay.wound)
      continue;
    const WoundDefinition& w = *gameplay.wound;
    if (!IsLimb(w.bodyPart))
    {
      if (torso)
        return false;
      continue;
    }
    if (IsArm(w.bodyPart) != arms)
      continue;
    const float start = w.along - w.length * 0.5f / BodyPartLength(l, w.bodyPart);
    if (start < cover + 0.02f)
      return false;
  }
  return true;
}

// Shows or hides a freshly built part. Only hiding goes through SetActive: activating would set
// up every component the scene has pending, in the middle of the build.
void Show(engine::Object& part, bool show)
{
  if (!show)
    part.SetActive(false);
}

// Dresses the level's patient as its data says, without drawing random garments: the first
// shirt and pants variants that leave every wound bare, or none. `patient` comes fresh from
// BuildPatientModel with options.allVariantsShown.
void DressLevelPatient(Character& patient, const LevelTemplateDefinition& t,
                       const LevelBuildContext& context)
{
  const CharacterDefinition& c = t.characterData;
  for (const auto& head : patient.headDatas)
    if (auto* o = head.headObject.Get())
      Show(*o, head.headName == c.headName);
  if (auto skin = context.assets->Skin(c.skinMaterial))
    for (const auto& renderer : patient.skinRenderers)
      if (auto* r = renderer.Get())
        r->SetSharedMaterial(skin);
  const BodyLayout l = ComputeBodyLayout(context.patient.Model(c.gender).body);
  bool shirtChosen = false;
  for (size_t i = 0; i < patient.shirts.size() && i < context.patient.shirts.size(); ++i)
  {
    const bool wear =
        !shirtChosen &&
        LeavesBare(t, l, ShirtCover(l, context.patient.shirts[i].sleeves), true, true);
    shirtChosen = shirtChosen || wear;
    if (auto* o = patient.shirts[i].Get())
      Show(*o, wear);
  }
  bool pantsChosen = false;
  for (size_t i = 0; i < patient.pants.size() && i < context.patient.pants.size(); ++i)
  {
    const bool wear =
        !pantsChosen &&
        LeavesBare(t, l, PantsCover(l, context.patient.pants[i].length), false, false);
    pantsChosen = pantsChosen || wear;
    if (auto* o = patient.pants[i].Get())
      Show(*o, wear);
  }
}
} // namespace

WoundPose WoundPoseOnPatient(const PatientDefinition& patient, Gender gender,
                             const WoundDefinition& wound)
{
  const BodyLayout layout = ComputeBodyLayout(patient.Model(gender).body);
  const SkinPoint skin = SkinPointOf(layout, wound.bodyPart, wound.along, wound.across);
  // In the standing model: x along the wound, y out of the skin, z across (left-handed).
  const engine::Vec3 along = engine::math::AngleAxis(wound.angle, skin.normal) * skin.axis;
  const engine::Quat standing =
      engine::math::LookRotation(glm::cross(along, skin.normal), skin.normal);
  const engine::Quat lying = LyingRotation();
  WoundPose pose;
  pose.position = LyingPosition(patient, gender) + lying * skin.position;
  pose.rotation = lying * standing;
  return pose;
}

Level& BuildLevelObject(engine::Scene& scene, const LevelTemplateDefinition& definition,
                        engine::Object* parent, const LevelBuildContext& context)
{
  const engine::Quat toLevel = glm::inverse(context.referenceRotation);
  engine::Object& root = scene.CreateObject(definition.name, parent);
  Level& level = root.AddComponent<Level>();
  const CharacterDefinition& c = definition.characterData;
  level.characterData.gender = c.gender;
  level.characterData.headName = c.headName;
  level.characterData.skinMaterial = context.assets->Skin(c.skinMaterial);
  level.characterData.operationPosition = c.operationPosition;
  level.cameraDistance = definition.cameraDistance;
  level.cameraOffset = definition.cameraOffset;
  level.sewWoundType = definition.sewWoundType;

  PatientModelOptions options;
  options.colliderLayer = context.characterLayer;
  options.allVariantsShown = true;
  Character& patient =
      BuildPatientModel(scene, &root, context.patient, c.gender, *context.assets, options);
  patient.transform().SetLocalPosition(toLevel * LyingPosition(context.patient, c.gender));
  patient.transform().SetLocalRotation(toLevel * LyingRotation());
  DressLevelPatient(patient, definition, context);

  for (size_t g = 0; g < definition.gameplays.size(); ++g)
  {
    const GameplayDefinition& source = definition.gameplays[g];
    engine::Object& holder = scene.CreateObject("Gameplay" + std::to_string(g + 1), &root);
    Gameplay gameplay;
    gameplay.syringeDirection = source.syringeDirection;
    if (source.wound)
    {
      const WoundDefinition& w = *source.wound;
      const WoundPose pose = WoundPoseOnPatient(context.patient, c.gender, w);
      Wound& wound = BuildWound(scene, &holder, w, context.woundLayer);
      wound.transform().SetLocalPosition(toLevel * pose.position);
      wound.transform().SetLocalRotation(toLevel * pose.rotation);
      if (auto* renderer = wound.woundMesh.Get(); renderer && context.woundMaterial)
        renderer->SetSharedMaterial(context.woundMaterial);
      gameplay.wound = &wound;

      // The drag surface: its top is level with the wound's skin, flat in the table frame.
      engine::Object& moveArea = scene.CreateObject("MoveArea", &holder);
      moveArea.layer = context.moveAreaLayer;
      moveArea.transform().SetLocalPosition(toLevel *
                                            (pose.position - engine::Vec3(0.0f, 0.05f, 0.0f)));
      moveArea.transform().SetLocalRotation(toLevel);
      moveArea.AddComponent<engine::BoxCollider>().size = {w.moveAreaSize, 0.1f, w.moveAreaSize};
      if (source.bones)
        BuildLevelBones(scene, holder, *source.bones, toLevel * pose.position,
                        toLevel * pose.rotation, context.boneLayer, context.dirtyBoneMaterial,
                        context.cleanBoneMaterial, gameplay);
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
    failed.warnings = content.warnings;
    return failed;
  }
  return BuildGameScene(content, settings);
}

GameScene BuildGameScene(const Content& content, const GameSceneSettings& settings)
{
  GameScene out;
  out.warnings = content.warnings;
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
  const auto material = [&assets](const char* name, const std::string& color)
  {
    return assets.CreateMaterial(name,
                                 engine::ParseHtmlColor(color).value_or(engine::Color::White()));
  };
  const auto woundMaterial = material("WoundMaterial", content.materials.woundMaterial);
  const auto cleanBoneMaterial = material("CleanBoneMaterial", content.materials.cleanBoneMaterial);
  const auto dirtyBoneMaterial = material("DirtyBoneMaterial", content.materials.dirtyBoneMaterial);

  // Services first, so their set-up runs before the game's.
  scene.CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
  scene.CreateObject("AdManager").AddComponent<AdManager>();
  scene.CreateObject("BasicRoutineHandler").AddComponent<BasicRoutineHandler>();

  engine::Object& cameraObject = scene.CreateObject("GameCamera");
  cameraObject.tag = "MainCamera";
  engine::Camera& renderCamera = cameraObject.AddComponent<engine::Camera>();
  renderCamera.fieldOfView = content.camera.fieldOfView;
  renderCamera.nearClipPlane = content.camera.nearClipPlane;
  renderCamera.farClipPlane = content.camera.farClipPlane;
  GameCamera& camera = cameraObject.AddComponent<GameCamera>();
  camera.positionAtHospitalRoom = content.camera.positionAtHospitalRoom;
  camera.anglesAtHospitalRoom = content.camera.anglesAtHospitalRoom;
  camera.positionAtOperationRoom = content.camera.positionAtOperationRoom;
  camera.anglesAtOperationRoom = content.camera.anglesAtOperationRoom;
  // The pose the first frame shows, before the camera's start takes it again.
  cameraObject.transform().SetPosition(camera.positionAtHospitalRoom);
  cameraObject.transform().SetRotation(engine::math::Euler(camera.anglesAtHospitalRoom));

  engine::Object& controllerObject = scene.CreateObject("GameplayController");
  GameplayController& controller = controllerObject.AddComponent<GameplayController>();
  const StageSettings& stageSettings = content.stageSettings;
  if (settings.standInStages)
    for (const std::string& name : StageTypeNamesOfLevels(content))
    {
      engine::Object& stageObject = scene.CreateObject(name, &controllerObject);
      TestGameplayStage& stage = stageObject.AddComponent<TestGameplayStage>();
      stage.standInFor = name;
      stage.finishAfterSeconds = settings.standInFinishSeconds;
      stage.stageId = static_cast<int>(controller.gameplayStages.size()) + 1;
      stage.toolData.toolName = name;
      controller.gameplayStages.emplace_back(&stage);
      out.standInStages.emplace_back(&stage);
    }
  else
    for (const StageType& type : StageTypes())
    {
      BaseGameplayStage& stage = type.build(scene, &controllerObject, stageSettings);
      controller.gameplayStages.emplace_back(&stage);
      out.stages.emplace(type.typeName, &stage);
    }

  const OperatingRoom operatingRoom = BuildOperatingRoom(scene, content.rooms.operatingRoom);
  const HospitalRoom hospitalRoom = BuildHospitalRoom(scene, content.rooms.hospitalRoom);

  auto levelContext = std::make_shared<LevelBuildContext>();
  levelContext->patient = content.patient;
  levelContext->assets = MakePatientAssets(content.patient);
  levelContext->referenceRotation = operatingRoom.levelReferencePoint->transform().rotation();
  levelContext->characterLayer = stageSettings.Layer("Character");
  levelContext->moveAreaLayer = stageSettings.Layer("MoveArea");
  levelContext->woundLayer = stageSettings.Layer("Wound");
  levelContext->woundMaterial = woundMaterial;
  levelContext->boneLayer = stageSettings.Layer("Bone");
  levelContext->dirtyBoneMaterial = dirtyBoneMaterial;
  levelContext->cleanBoneMaterial = cleanBoneMaterial;

  engine::Object& templates = scene.CreateObject("LevelTemplates");
  templates.SetActive(false);
  std::vector<engine::Ref<LevelData>> levelDatas;
  for (const auto& definition : content.levels)
    levelDatas.emplace_back(&MakeLevelData(scene, templates, definition, levelContext));
  engine::Ref<LevelData> testLevelData;
  if (content.testLevel)
    testLevelData = &MakeLevelData(scene, templates, *content.testLevel, levelContext);
  engine::Object& levelObject = scene.CreateObject("LevelManager");
  LevelManager& levels = levelObject.AddComponent<LevelManager>();
  levels.levelReferencePoint = operatingRoom.levelReferencePoint.Get();
  levels.allLevelDatas = std::move(levelDatas);
  levels.testLevelData = testLevelData;

  engine::Object& lights = scene.CreateObject("Lights");
  LightSwitcher& lightSwitcher = lights.AddComponent<LightSwitcher>();
  lightSwitcher.hospitalLight = hospitalRoom.lights.Get();
  lightSwitcher.operationRoomLight = operatingRoom.lights.Get();
  lightSwitcher.gameplayController = &controller;

  engine::Object& hospitalObject = scene.CreateObject("Hospital", hospitalRoom.root.Get());
  HospitalManager& hospital = hospitalObject.AddComponent<HospitalManager>();
  for (size_t f = 0; f < content.hospital.floors.size(); ++f)
  {
    const FloorDefinition& floorDefinition = content.hospital.floors[f];
    engine::Object& floorObject = scene.CreateObject(floorDefinition.name, &hospitalObject);
    Floor& floor = floorObject.AddComponent<Floor>();
    floor.patientPositions =
        AddHospitalFloor(scene, floorObject, static_cast<int>(f), floorDefinition.patientSlots,
                         content.rooms.hospitalRoom, content.patient, *levelContext->assets);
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
  manager.woundMaterial = woundMaterial;
  manager.cleanBoneMaterial = cleanBoneMaterial;
  manager.dirtyBoneMaterial = dirtyBoneMaterial;

  out.ui = BuildGameUI(scene, manager);

  auto& touches = scene.CreateObject("TouchManager").AddComponent<Utilities::TouchManager>();
  touches.touchEventCamera = &camera;
  ConnectPointerOverUI(scene.CreateObject("InputHandler").AddComponent<InputHandler>());

  out.gameManager = &manager;
  out.touchManager = &touches;
  out.gameplayController = &controller;
  out.levelManager = &levels;
  out.uiManager = out.ui.uiManager;
  out.gameCamera = &camera;
  out.hospitalManager = &hospital;
  out.lightSwitcher = &lightSwitcher;
  out.levelReferencePoint = operatingRoom.levelReferencePoint.Get();
  out.operatingTable = operatingRoom.table.Get();
  return out;
}

} // namespace content
