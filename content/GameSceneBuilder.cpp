/*
 * Turns loaded content into a playable scene that has not taken a step yet. BuildGameScene stops
 * early when the content has errors; otherwise it makes the scene and runs the steps of
 * GameSceneAssembly, each leaving pointers in members that later steps read, so the order of the
 * calls matters. Level objects come from BuildLevelObject, once per level as an inactive template
 * and again whenever a LevelData's `instantiate` is called. Body and wound poses are worked out in
 * the table frame and then turned into the level root's frame.
 */
#include "content/GameSceneBuilder.h"

#include "content/BodyLayout.h"
#include "content/BoneBuilder.h"
#include "content/CrossPromoPanelBuilder.h"
#include "content/DirtBuilder.h"
#include "content/HairBuilder.h"
#include "content/HospitalBuilder.h"
#include "content/InfectionBuilder.h"
#include "content/Primitives.h"
#include "content/RoomBuilder.h"
#include "content/SdkStart.h"
#include "content/ShardBuilder.h"
#include "content/StageRegistry.h"
#include "content/UIBuilder.h"
#include "content/WoundBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/DataDir.h"
#include "game/core/AssetStore.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Character.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/core/PreferenceService.h"
#include "game/core/TouchManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/DebugOptions.h"
#include "game/monetisation/DebugPanel.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/HairController.h"
#include "game/stages/InfectionCleaningSettings.h"
#include "game/stages/Wound.h"
#include "game/ui/UIManager.h"
#include "vela/crosspromo/CrossPromotionPanel.h"

#include <cmath>
#include <optional>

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
  // The one value that goes through a setter instead of a plain assignment.
  data.SetObjectPickingPullResistance(d.objectPickingPullResistance);
  data.upgradeWithRewardedWhenNotEnoughCurrency = d.upgradeWithRewardedWhenNotEnoughCurrency;
  // The content holds a plain int and the cast checks nothing, so the number has to match one of
  // the enum's values by the time it gets here.
  data.interstitialPosition = static_cast<InterstitialPosition>(d.interstitialPosition);
  data.unitStageIcons = d.unitStageIcons;
}

// Gives the level two forms: a template built right away under `templates`, and a function that
// builds a fresh copy under whatever parent it is handed.
LevelData& MakeLevelData(engine::Scene& scene, engine::Object& templates,
                         const LevelDefinition& definition,
                         const std::shared_ptr<const LevelBuildContext>& context)
{
  LevelData& data = scene.System<AssetStore>().CreateLevelData();
  data.ID = definition.ID;
  data.gameplayStages = definition.gameplayStages;
  data.levelTemplate = &BuildLevelObject(scene, definition.levelTemplate, &templates, *context);
  // Both captures are held by value: the recipe is a copy and the context a shared pointer. The
  // function is called after the build has returned, when the assembly and perhaps the Content are
  // gone.
  data.instantiate = [recipe = definition.levelTemplate, context](engine::Object& parent)
  { return &BuildLevelObject(parent.scene(), recipe, &parent, *context); };
  return data;
}

constexpr float kThemeWallHeight = 3.2f;
constexpr float kThemeWallThickness = 0.1f;

// The size goes into the mesh, not into the object's scale, and `centre` is in the parent's frame.
// The name serves both the object and its mesh.
void Panel(engine::Scene& scene, engine::Object& parent, const char* name,
           const engine::Vec3& centre, const engine::Vec3& size,
           const std::shared_ptr<engine::Material>& material)
{
  engine::Object& o = scene.CreateObject(name, &parent);
  o.transform().SetLocalPosition(centre);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::Box(size, name));
  renderer.SetSharedMaterial(material);
}
// A theme's look under `theme` (an object the game manager shows while it is the theme): the
// operating room's floor in the theme's colour just over the room's own, walls around it, and
// the theme's lights. Drawn only, no colliders.
void BuildThemeLook(engine::Scene& scene, engine::Object& theme, const ThemeDefinition& look,
                    const OperatingRoomDefinition& room)
{
  const auto floor = std::make_shared<engine::Material>(look.name + "Floor", look.floorColor);
  const auto wall = std::make_shared<engine::Material>(look.name + "Wall", look.wallColor);
  // Half the floor's extent; the second component of floorSize is the depth along z. A floor of 8
  // by 6 gives x = 4 and z = 3, so the far and near walls stand at z = 3 and -3 and are 8 long.
  const float x = room.floorSize.x * 0.5f, z = room.floorSize.y * 0.5f;
  // Just over the room's floor (whose top is at 0), so the theme's floor is the one seen.
  Panel(scene, theme, "ThemeFloor", engine::Vec3(0.0f, 0.0015f, 0.0f),
        engine::Vec3(room.floorSize.x, 0.002f, room.floorSize.y), floor);
  // The boxes are placed by their centre, so half the height stands the walls on y = 0: 3.2 high,
  // centred at 1.6.
  const float y = kThemeWallHeight * 0.5f;
  // Each wall is centred on the floor's edge, so half its thickness (0.05) reaches into the room
  // and half lies outside.
  Panel(scene, theme, "ThemeWallFar", engine::Vec3(0.0f, y, z),
        engine::Vec3(2.0f * x, kThemeWallHeight, kThemeWallThickness), wall);
  Panel(scene, theme, "ThemeWallNear", engine::Vec3(0.0f, y, -z),
        engine::Vec3(2.0f * x, kThemeWallHeight, kThemeWallThickness), wall);
  Panel(scene, theme, "ThemeWallRight", engine::Vec3(x, y, 0.0f),
        engine::Vec3(kThemeWallThickness, kThemeWallHeight, 2.0f * z), wall);
  Panel(scene, theme, "ThemeWallLeft", engine::Vec3(-x, y, 0.0f),
        engine::Vec3(kThemeWallThickness, kThemeWallHeight, 2.0f * z), wall);
  BuildLights(scene, theme, look.lights);
}

// Splits the limbs in two for LeavesBare: a limb that is not an arm is treated as a leg there.
bool IsArm(BodyPart part)
{
  return part == BodyPart::RightArm || part == BodyPart::LeftArm;
}

// How far down a limb (0 root .. 1 end) a garment covers it.
float ShirtCover(const BodyLayout& l, Sleeves sleeves)
{
  // The right arm stands for both, so a sleeve covers the same share of either side.
  const float arm = BodyPartLength(l, BodyPart::RightArm);
  const float upper = glm::length(l.upperArm[0].b - l.upperArm[0].a);
  switch (sleeves)
  {
  case Sleeves::None:
    return 0.0f;
  case Sleeves::Short:
    // The sleeve's share is of the upper arm alone; dividing by the whole arm puts it on the 0 to
    // 1 scale of a wound's `along`. With a share of 0.5, an upper arm of 0.3 and an arm of 0.6,
    // the cover is 0.25.
    return kShortSleeveShare * upper / arm;
  case Sleeves::Long:
    return 1.0f;
  }
  // Reached only by a value outside the enum, which then counts as covering the whole arm.
  return 1.0f;
}
float PantsCover(const BodyLayout& l, LegLength length)
{
  const float leg = BodyPartLength(l, BodyPart::RightLeg);
  const float thigh = glm::length(l.thigh[0].b - l.thigh[0].a);
  // Measured like a short sleeve, with the thigh in place of the upper arm. Any length other than
  // Short counts as covering the whole leg.
  return length == LegLength::Short ? kShortPantsShare * thigh / leg : 1.0f;
}

// Whether a garment covering limbs down to `cover` and, when `torso`, the chest and belly,
// leaves every wound of the level bare.
bool LeavesBare(const LevelTemplateDefinition& t, const BodyLayout& l, float cover, bool torso,
                bool arms)
{
  for (const auto& gameplay : t.gameplays)
  {
    // A gameplay without a wound has nothing to keep bare, so it rules out no garment.
    if (!gameplay.wound)
      continue;
    const WoundDefinition& w = *gameplay.wound;
    if (!IsLimb(w.bodyPart))
    {
      // On the trunk there is no measure of how far down the garment reaches: a garment that
      // covers the torso covers any wound there.
      if (torso)
        return false;
      continue;
    }
    // Sleeves cannot hide a leg wound nor trouser legs an arm wound, so only limbs of the
    // garment's own kind are compared.
    if (IsArm(w.bodyPart) != arms)
      continue;
    // Where the wound begins, as a share of the limb: `along` is its middle, and half its length
    // is divided by the limb's to match. A wound 0.1 long at 0.5 on a limb 0.5 long starts at 0.4.
    // Its angle is left out, as if it ran straight down the limb.
    const float start = w.along - w.length * 0.5f / BodyPartLength(l, w.bodyPart);
    // Keeps a gap of 0.02 of the limb between the hem and the wound. For a start of 0.4, a cover
    // of 0.37 passes (limit 0.39) and one of 0.39 does not (limit 0.41).
    if (start < cover + 0.02f)
      return false;
  }
  return true;
}

// Shows or hides a freshly built part. Only hiding goes through SetActive: activating would set
// up every component the scene has pending, in the middle of the build.
void Show(engine::Object& part, bool show)
{
  // A part to be shown is left as it is, so it has to arrive here already active.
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
  // Heads are matched by exact name and the others hidden, so the name in the level's data must be
  // one of the model's heads for a head to be seen.
  for (const auto& head : patient.headDatas)
    if (auto* o = head.headObject.Get())
      Show(*o, head.headName == c.headName);
  // When the assets give no skin for this name, the renderers keep the material the model was
  // built with.
  if (auto skin = context.assets->Skin(c.skinMaterial))
    for (const auto& renderer : patient.skinRenderers)
      if (auto* r = renderer.Get())
        r->SetSharedMaterial(skin);
  // The same body measures that place the wounds in WoundPoseOnPatient, so the cover of a garment
  // and the position of a wound can be compared.
  const BodyLayout l = ComputeBodyLayout(context.patient.Model(c.gender).body);
  bool shirtChosen = false;
  // The built objects and their definitions are walked side by side: index i must mean the same
  // shirt in both lists.
  for (size_t i = 0; i < patient.shirts.size() && i < context.patient.shirts.size(); ++i)
  {
    // Once a shirt is chosen the rest are hidden without being tested, so the order in the content
    // is the order of preference. If every shirt would cover a wound, the patient wears none.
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
    // Here both flags are false: only leg wounds count, so a wound on the belly does not keep the
    // pants off.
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
  // The forward axis is along x normal, which makes the rotation's own x come out as `along`. With
  // along (1, 0, 0) and normal (0, 1, 0) the cross product is (0, 0, 1), the identity pose.
  // Swapping the operands would turn the wound end for end.
  const engine::Quat standing =
      engine::math::LookRotation(glm::cross(along, skin.normal), skin.normal);
  const engine::Quat lying = LyingRotation();
  WoundPose pose;
  // The same turn and offset that BuildLevelObject gives the patient, applied to a point of the
  // standing body. The two must stay in step, or the wound leaves the skin.
  pose.position = LyingPosition(patient, gender) + lying * skin.position;
  pose.rotation = lying * standing;
  return pose;
}

Level& BuildLevelObject(engine::Scene& scene, const LevelTemplateDefinition& definition,
                        engine::Object* parent, const LevelBuildContext& context)
{
  // Undoes the rotation the level's root takes from the reference point: the root's turn times
  // this one is the identity, so a pose multiplied by it ends up as worked out in the table frame.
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
  level.objectPickType = definition.objectPickType;

  PatientModelOptions options;
  options.colliderLayer = context.characterLayer;
  // DressLevelPatient only hides parts, so it needs every head, shirt and pair of pants shown to
  // choose from.
  options.allVariantsShown = true;
  Character& patient =
      BuildPatientModel(scene, &root, context.patient, c.gender, *context.assets, options);
  patient.transform().SetLocalPosition(toLevel * LyingPosition(context.patient, c.gender));
  patient.transform().SetLocalRotation(toLevel * LyingRotation());
  DressLevelPatient(patient, definition, context);

  for (size_t g = 0; g < definition.gameplays.size(); ++g)
  {
    const GameplayDefinition& source = definition.gameplays[g];
    // Numbered from 1, so the first gameplay's holder is "Gameplay1". The holder gets no pose of
    // its own, so poses set on its children are in the level root's frame.
    engine::Object& holder = scene.CreateObject("Gameplay" + std::to_string(g + 1), &root);
    Gameplay gameplay;
    gameplay.syringeDirection = source.syringeDirection;
    // Without a wound the gameplay gets neither a drag surface nor stage data, since both are
    // placed by the wound. It is still added below, so the level's gameplays keep the indices of
    // the definition.
    if (source.wound)
    {
      const WoundDefinition& w = *source.wound;
      const WoundPose pose = WoundPoseOnPatient(context.patient, c.gender, w);
      Wound& wound = BuildWound(scene, &holder, w, context.woundLayer,
                                SkinAroundWound(context.patient, c.gender, w));
      wound.transform().SetLocalPosition(toLevel * pose.position);
      wound.transform().SetLocalRotation(toLevel * pose.rotation);
      // All wounds take the one material that the game manager is also given, instead of a
      // material each.
      if (auto* renderer = wound.woundMesh.Get(); renderer && context.woundMaterial)
        renderer->SetSharedMaterial(context.woundMaterial);
      gameplay.wound = &wound;

      // The drag surface: its top is level with the wound's skin, flat in the table frame.
      engine::Object& moveArea = scene.CreateObject("MoveArea", &holder);
      moveArea.layer = context.moveAreaLayer;
      // The box is 0.1 high and placed by its centre, so it goes down by half of that: for a wound
      // at height 0.90 the centre is at 0.85 and the top at 0.90. The offset is taken before the
      // turn, while y still means up from the table.
      moveArea.transform().SetLocalPosition(toLevel *
                                            (pose.position - engine::Vec3(0.0f, 0.05f, 0.0f)));
      // Leaves out the wound's own rotation, so the surface stays level even where the skin
      // slopes.
      moveArea.transform().SetLocalRotation(toLevel);
      moveArea.AddComponent<engine::BoxCollider>().SetSize({w.moveAreaSize, 0.1f, w.moveAreaSize});
      // What the gameplay gives its stages, each built by the stage type that reads it.
      const GameplayBuild build{scene,
                                holder,
                                context,
                                definition,
                                w,
                                toLevel * pose.position,
                                toLevel * pose.rotation,
                                toLevel,
                                gameplay};
      // Runs in the order of the registered hooks, not that of the level's data, and skips the
      // types this gameplay has no data for. The hooks are handed `gameplay`, so they must run
      // before it is moved into the level below.
      for (const LevelDataHooks* hooks : LevelDataFields())
        if (const auto it = source.data.find(hooks->type); it != source.data.end())
          hooks->build(build, it->second);
    }
    level.gameplays.push_back(std::move(gameplay));
  }
  return level;
}

GameScene BuildGameScene(const GameSceneSettings& settings)
{
  // This Content is gone when the function returns, so whatever the scene needs later has to be
  // copied out of it during the build, as MakeLevelData does with its recipe.
  const Content content = LoadContent(settings.contentDir);
  // The result carries the messages but no scene, so its ok() is false.
  if (!content.ok())
  {
    GameScene failed;
    failed.errors = content.errors;
    failed.warnings = content.warnings;
    return failed;
  }
  return BuildGameScene(content, settings);
}

namespace
{
// The steps of the game scene's build, in the order they run: components are set up in the
// order they are created, so the services come first and the game manager and its UI last.
class GameSceneAssembly
{
public:
  // `out.scene` must exist already, as it is dereferenced here. The content, settings and result
  // are held by reference, so the assembly must not outlive the call that made it. With no levels,
  // the male patient's surfaces are begun first.
  GameSceneAssembly(const Content& content, const GameSceneSettings& settings, GameScene& out)
      : _content(content), _settings(settings), _out(out), _scene(*out.scene),
        _patientAssets(MakePatientAssets(content.patient))
  {
    // The patients' smooth surfaces take the longest to make: they are begun on other threads
    // before anything else, the first level's patient first.
    PrepareSurfaces(content.patient, *_patientAssets,
                    content.levels.empty()
                        ? Gender::Male
                        : content.levels.front().levelTemplate.characterData.gender);
  }

  // The preference store, the game data and shared materials, and the services the game calls
  // (remote values, ads, routines).
  void Services()
  {
    // Only a given directory opens the preference store on disk. Without one the application still
    // gets the default data directory, but the store is left unopened.
    if (!_settings.dataDir.empty())
    {
      _scene.application().SetDataDir(_settings.dataDir);
      _scene.System<PreferenceService>().Open(_settings.dataDir);
    }
    else
      _scene.application().SetDataDir(engine::DefaultDataDir());
    // The SDK starts itself before anything of the game exists.
    if (_settings.sdk)
      StartSdk(_scene, _scene.System<PreferenceService>().Store(), *_settings.sdk);
    AssetStore& assets = _scene.System<AssetStore>();
    _gameData = &assets.CreateGameData();
    FillGameData(*_gameData, _content.gameData);
    const auto material = [&assets](const char* name, const std::string& color)
    {
      // A colour text that cannot be parsed gives white instead of stopping the build.
      return assets.CreateMaterial(name,
                                   engine::ParseHtmlColor(color).value_or(engine::Color::White()));
    };
    // Made once and kept in members, because Levels and GameFlowAndUI both hand out these same
    // objects: what the game manager holds is what the level objects use.
    _woundMaterial = material("WoundMaterial", _content.materials.woundMaterial);
    _cleanBoneMaterial = material("CleanBoneMaterial", _content.materials.cleanBoneMaterial);
    _dirtyBoneMaterial = material("DirtyBoneMaterial", _content.materials.dirtyBoneMaterial);

    _scene.CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
    _scene.CreateObject("AdManager").AddComponent<AdManager>();
    _scene.CreateObject("BasicRoutineHandler").AddComponent<BasicRoutineHandler>();
  }

  // The game camera, in the hospital pose the first frame shows.
  void Camera()
  {
    const CameraDefinition& c = _content.camera;
    engine::Object& cameraObject = _scene.CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    engine::Camera& renderCamera = cameraObject.AddComponent<engine::Camera>();
    renderCamera.fieldOfView = c.fieldOfView;
    renderCamera.nearClipPlane = c.nearClipPlane;
    renderCamera.farClipPlane = c.farClipPlane;
    // Both poses are handed over, but only the hospital one is applied during the build.
    _camera = &cameraObject.AddComponent<GameCamera>();
    _camera->positionAtHospitalRoom = c.positionAtHospitalRoom;
    _camera->anglesAtHospitalRoom = c.anglesAtHospitalRoom;
    _camera->positionAtOperationRoom = c.positionAtOperationRoom;
    _camera->anglesAtOperationRoom = c.anglesAtOperationRoom;
    // Before the camera's start takes the pose again.
    cameraObject.transform().SetPosition(_camera->positionAtHospitalRoom);
    cameraObject.transform().SetRotation(engine::math::Euler(_camera->anglesAtHospitalRoom));
  }

  // The gameplay controller with a stage object per registered stage type.
  void Stages()
  {
    engine::Object& controllerObject = _scene.CreateObject("GameplayController");
    _controller = &controllerObject.AddComponent<GameplayController>();
    for (const StageType& type : StageTypes())
    {
      BaseGameplayStage& stage = type.build(_scene, &controllerObject, _content.stageSettings);
      _controller->gameplayStages.emplace_back(&stage);
      // GameScene::Find looks a stage up by its demangled class name, so typeName must be exactly
      // that. If a name came twice, the map would keep the first stage while the controller's list
      // held both.
      _out.stages.emplace(type.typeName, &stage);
    }
  }

  // The operating room and the hospital room.
  void Rooms()
  {
    _operatingRoom = BuildOperatingRoom(_scene, _content.rooms.operatingRoom);
    _hospitalRoom = BuildHospitalRoom(_scene, _content.rooms.hospitalRoom);
  }

  // The rooms' lights, switched with the gameplay.
  void Lights()
  {
    // Needs the controller from Stages and the light groups from Rooms.
    engine::Object& lights = _scene.CreateObject("Lights");
    _lightSwitcher = &lights.AddComponent<LightSwitcher>();
    _lightSwitcher->hospitalLight = _hospitalRoom.lights.Get();
    _lightSwitcher->operationRoomLight = _operatingRoom.lights.Get();
    _lightSwitcher->gameplayController = _controller;
  }

  // The level catalogue: a template per level (inactive) and the level manager.
  void Levels()
  {
    const StageSettings& stageSettings = _content.stageSettings;
    // One context shared by every level and kept alive by their `instantiate` functions. It must
    // be filled in completely before the first MakeLevelData, which builds a template from it at
    // once.
    _levelContext = std::make_shared<LevelBuildContext>();
    _levelContext->patient = _content.patient;
    _levelContext->assets = _patientAssets;
    // Read from the built operating room, so Rooms has to run first and the reference point must
    // have its final rotation by then.
    _levelContext->referenceRotation = _operatingRoom.levelReferencePoint->transform().rotation();
    _levelContext->characterLayer = stageSettings.Layer("Character");
    _levelContext->moveAreaLayer = stageSettings.Layer("MoveArea");
    _levelContext->woundLayer = stageSettings.Layer("Wound");
    _levelContext->infectionLayer = stageSettings.Layer("Infection");
    const auto& cleaning = stageSettings.Of<InfectionCleaningSettings>();
    // One animation for the infections of all levels. Its suck length is also stored on its own in
    // the context, from the same setting, so the two agree.
    _levelContext->infectionAnimation =
        MakeInfectionAnimatorController(cleaning.idleLength, cleaning.suckLength);
    _levelContext->infectionSuckLength = cleaning.suckLength;
    _levelContext->glassLayer = stageSettings.Layer("Glass");
    _levelContext->dirtLayer = stageSettings.Layer("Dirt");
    _levelContext->woundMaterial = _woundMaterial;
    _levelContext->boneLayer = stageSettings.Layer("Bone");
    _levelContext->dirtyBoneMaterial = _dirtyBoneMaterial;
    _levelContext->cleanBoneMaterial = _cleanBoneMaterial;

    engine::Object& templates = _scene.CreateObject("LevelTemplates");
    // Switched off while still empty, so that whatever is built under it starts out inactive.
    templates.SetActive(false);
    std::vector<engine::Ref<LevelData>> levelDatas;
    for (const auto& definition : _content.levels)
      levelDatas.emplace_back(&MakeLevelData(_scene, templates, definition, _levelContext));
    engine::Ref<LevelData> testLevelData;
    // Without a test level in the content the reference stays null.
    if (_content.testLevel)
      testLevelData = &MakeLevelData(_scene, templates, *_content.testLevel, _levelContext);
    _levels = &_scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    _levels->levelReferencePoint = _operatingRoom.levelReferencePoint.Get();
    _levels->allLevelDatas = std::move(levelDatas);
    _levels->testLevelData = testLevelData;
  }

  // The hospital between levels: its floors, camera, scrolling and upgrade buttons.
  void Hospital()
  {
    // Comes after Levels, as it takes the level manager and shares the patient assets the levels
    // use, so the patients' surfaces are not made twice.
    _hospitalBuild =
        BuildHospital(_scene, *_hospitalRoom.root, _content.hospital, _content.rooms.hospitalRoom,
                      _content.patient, *_levelContext->assets, _levels);
    _hospital = _hospitalBuild.manager.Get();
  }

  // The game manager over everything built so far, and the UI wired to it.
  void GameFlowAndUI()
  {
    engine::Object& themes = _scene.CreateObject("Themes");
    _manager = &_scene.CreateObject("GameManager").AddComponent<GameManager>();
    GameManager& manager = *_manager;
    manager.levelManager = _levels;
    manager.gameplayController = _controller;
    manager.gameCamera = _camera;
    manager.gameData = _gameData;
    manager.hospitalManager = _hospital;
    // The hospital knows nothing of the flow: it is told the state, the floor of the next patient
    // and how to save.
    _hospital->ConnectGameState(manager.OnGameStateChanged);
    // These functions refer to the manager object itself, not to the local name, so they stay good
    // after this method returns, for as long as the manager exists.
    _hospital->randomFloorIndex = [&manager] { return manager.RandomFloorIndex(); };
    _hospital->saveGame = [&manager] { manager.SaveGame(); };
    manager.lightSwitcher = _lightSwitcher;
    const GameManagerDefinition& g = _content.gameManager;
    manager.isTestLevel = g.isTestLevel;
    manager.testLevelId = g.testLevelId;
    manager.useDefaultCameraDistance = g.useDefaultCameraDistance;
    manager.themeIndex = g.themeIndex;
    // The themes are added in the order of the content, which is what makes themeIndex pick the
    // right object.
    for (const ThemeDefinition& look : g.themeLooks)
    {
      engine::Object& theme = _scene.CreateObject(look.name, &themes);
      BuildThemeLook(_scene, theme, look, _content.rooms.operatingRoom);
      manager.themes.emplace_back(&theme);
    }
    manager.woundMaterial = _woundMaterial;
    manager.cleanBoneMaterial = _cleanBoneMaterial;
    manager.dirtyBoneMaterial = _dirtyBoneMaterial;
    // Comes once the manager's fields and themes are filled in, since the UI is built from the
    // manager.
    _out.ui = BuildGameUI(_scene, manager, _content.ui);
    WireDebugOptions(manager);
  }

  // The testers' options reach this scene's game manager and level manager until it goes.
  void WireDebugOptions(GameManager& manager)
  {
    // The functions below hold this reference instead of a pointer and test it on each call: with
    // the manager gone, the getters answer false or 0 and the setters do nothing.
    const engine::Ref<GameManager> m(&manager);
    DebugOptions::Game game;
    game.restartGame = [m]
    {
      if (GameManager* g = m.Get())
        g->RestartGame();
    };
    game.isTestLevel = [m] { return m && m->isTestLevel; };
    game.setIsActiveTestLevel = [m](bool value)
    {
      if (GameManager* g = m.Get())
        g->SetIsActiveTestLevel(value);
    };
    game.testLevelId = [m] { return m ? m->testLevelId : 0; };
    game.setTestLevelId = [m](int value)
    {
      if (GameManager* g = m.Get())
        g->testLevelId = value;
    };
    game.themeIndex = [m] { return m ? m->themeIndex : 0; };
    game.themeCount = [m] { return m ? static_cast<int>(m->themes.size()) : 0; };
    game.setTheme = [m](int index)
    {
      if (GameManager* g = m.Get())
        g->SetTheme(index);
    };
    game.useDefaultCameraDistance = [m] { return m && m->useDefaultCameraDistance; };
    game.setUseDefaultCameraDistance = [m](bool value)
    {
      if (GameManager* g = m.Get())
        g->useDefaultCameraDistance = value;
    };
    game.levelManager = _levels;
    DebugOptions::Current().Wire(std::move(game));
    _scene.System<DebugPanel>().RegisterOptions(DebugOptions::Current());
    // DebugOptions::Current() is not owned by the scene, so the wiring has to be taken back when
    // the scene goes.
    _scene.OnTeardown([] { DebugOptions::Current().Unwire(); });
  }

  // The SDK's cross-promotion panel, above the game's UI: it comes with the SDK.
  void CrossPromotion()
  {
    // Without SDK settings the reference in the result stays null, so users of it must check.
    if (_settings.sdk)
      _out.crossPromotionPanel = &BuildCrossPromotionPanel(_scene);
  }

  // Touch input, which sees the UI (a finger over a button is not on the scene).
  void Input()
  {
    _touches = &_scene.CreateObject("TouchManager").AddComponent<Utilities::TouchManager>();
    // Needs Camera to have run.
    _touches->touchEventCamera = _camera;
    ConnectPointerOverUI(_scene.CreateObject("InputHandler").AddComponent<InputHandler>());
  }

  // What the drivers of the game (the bot, tests, the window) reach.
  void Publish()
  {
    // Runs last, as it copies what the other steps left in the members. `_out.ui` and
    // `_out.stages` were filled earlier, by GameFlowAndUI and Stages.
    _out.gameManager = _manager;
    _out.touchManager = _touches;
    _out.gameplayController = _controller;
    _out.levelManager = _levels;
    _out.uiManager = _out.ui.uiManager;
    _out.gameCamera = _camera;
    _out.hospitalManager = _hospital;
    _out.hospital = _hospitalBuild;
    _out.lightSwitcher = _lightSwitcher;
    _out.levelReferencePoint = _operatingRoom.levelReferencePoint.Get();
    _out.operatingTable = _operatingRoom.table.Get();
  }

private:
  const Content& _content;
  const GameSceneSettings& _settings;
  GameScene& _out;
  engine::Scene& _scene;
  // The pointers from here on are null until their step has run; a step moved ahead of the one it
  // depends on would read null.
  GameData* _gameData = nullptr;
  std::shared_ptr<engine::Material> _woundMaterial, _cleanBoneMaterial, _dirtyBoneMaterial;
  GameCamera* _camera = nullptr;
  GameplayController* _controller = nullptr;
  OperatingRoom _operatingRoom;
  HospitalRoom _hospitalRoom;
  LightSwitcher* _lightSwitcher = nullptr;
  std::shared_ptr<PatientAssets> _patientAssets;
  std::shared_ptr<LevelBuildContext> _levelContext;
  LevelManager* _levels = nullptr;
  HospitalManager* _hospital = nullptr;
  // Needs the namespace in front: inside this class the plain name means the method Hospital().
  content::Hospital _hospitalBuild;
  GameManager* _manager = nullptr;
  Utilities::TouchManager* _touches = nullptr;
};
} // namespace

GameScene BuildGameScene(const Content& content, const GameSceneSettings& settings)
{
  GameScene out;
  out.warnings = content.warnings;
  // Checked here too, because callers may pass content they loaded themselves.
  if (!content.ok())
  {
    out.errors = content.errors;
    return out;
  }
  // Made before the assembly, whose constructor takes a reference to it. The scene lives on the
  // heap, so the pointers between its components stay good when `out` is moved to the caller.
  out.scene = std::make_unique<engine::Scene>(settings.seed);
  GameSceneAssembly build(content, settings, out);
  build.Services();
  build.Camera();
  build.Stages();
  build.Rooms();
  build.Levels();
  build.Lights();
  build.Hospital();
  build.GameFlowAndUI();
  build.CrossPromotion();
  build.Input();
  build.Publish();
  return out;
}

} // namespace content
