#pragma once

#include "content/BoneDefinition.h"
#include "content/DirtDefinition.h"
#include "content/StageSettings.h"
#include "content/UIBuilder.h"
#include "engine/math/Color.h"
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

// The patient of a level as the level file names it; the skin is a name from patient.json.
struct CharacterDefinition
{
  Gender gender = Gender::Male;
  HeadName headName = HeadName::Head1;
  std::string skinMaterial;
  OperationPosition operationPosition = OperationPosition::RightArm;
};

// The body parts a wound can lie on.
enum class BodyPart : int32_t
{
  RightArm = 0,
  LeftArm = 1,
  RightLeg = 2,
  LeftLeg = 3,
  Chest = 4,
  Belly = 5,
};
const char* ToString(BodyPart part);

// One wound of a gameplay: a straight cut of `fragmentCount` fragments on a body part of the
// lying patient, and the drag surface the tools slide on around it.
struct WoundDefinition
{
  std::string name = "Wound";
  BodyPart bodyPart = BodyPart::RightArm;
  // Where the middle of the wound lies: `along` 0 at the part's root (shoulder, hip, neck) to 1
  // at its end (wrist, ankle, waist); `across` world units sideways on the skin.
  float along = 0.5f;
  float across = 0.0f;
  // Turn of the wound about the skin normal from the part's own axis, degrees.
  float angle = 0.0f;
  float length = 0.16f; // world units
  int fragmentCount = 4;
  float closedOffset = 0.004f; // Wound.blendShapeClosedOffset
  float openedOffset = 0.02f;  // Wound.blendShapeOpenedOffset
  float depth = 0.008f;        // how far the middle line sinks when a fragment opens
  int rowsPerFragment = 4;     // mesh rows along each fragment
  float maxWeight = 100.0f;    // Wound.blendShapesMaxWeights, every shape
  bool isOpenStart = false;
  float moveAreaSize = 0.6f; // side of the square drag surface centred on the wound
};

// The hair of a gameplay on the skin around its wound, in the wound's frame (x along the wound,
// y across it, world units from its middle). The strands stand on the grid of a HairGenerator of
// `size` and `density` centred on `offset`, one strand per cell (a little off the cell's centre).
// Strands inside the ellipse at `shaveAreaOffset` with half-axes `shaveAreaRadiuses` must be
// shaved; the others may be.
struct HairDefinition
{
  engine::Vec2 offset{0.0f};
  engine::Vec2 size{0.2f, 0.12f};
  int density = 40;
  engine::Vec2 shaveAreaOffset{0.0f};
  engine::Vec2 shaveAreaRadiuses{0.09f, 0.05f};
  float strandLength = 0.01f;
  engine::Color color = engine::Color{0.12f, 0.09f, 0.07f, 1.0f};
};

// The infection blobs of a gameplay: one per position (along, across the wound from its middle,
// world units), on the skin.
struct InfectionDefinition
{
  std::vector<engine::Vec2> positions;
  float size = 0.012f; // diameter
  engine::Color color = engine::Color{0.78f, 0.80f, 0.25f, 1.0f};
};

// The shapes a foreign object in a wound can have.
enum class ShardShape : int32_t
{
  Shard = 0,    // a flat piece of glass
  Sliver = 1,   // a long thin piece of glass
  Splinter = 2, // a wooden splinter
};
const char* ToString(ShardShape shape);

// One foreign object stuck in the gameplay's wound, placed in the wound's frame.
struct ShardDefinition
{
  ShardShape shape = ShardShape::Shard;
  // World units from the wound's middle along it (towards its top end) and across it.
  float along = 0.0f;
  float across = 0.0f;
  // How far the object leans from the skin's normal, and the way it leans: degrees about the
  // normal from the wound's own direction. It comes out along that slant, so the player drags
  // that way on the skin.
  float tilt = 40.0f;
  float direction = 90.0f;
  // Size multiplier of the shape.
  float size = 1.0f;
};

// The objects a glass-picking gameplay removes, and where its tray rests out of view: an offset
// from the wound in world axes. The tray keeps that height when it slides into view, so it must
// clear the patient's body beside the wound.
struct GlassDefinition
{
  std::vector<ShardDefinition> shards;
  engine::Vec3 trayOffset{-0.45f, 0.2f, 0.0f};
};

struct GameplayDefinition
{
  std::optional<WoundDefinition> wound;
  // For the bone stages; it lies in the wound, so it needs one.
  std::optional<BonesDefinition> bones;
  std::optional<GlassDefinition> glass;
  std::optional<DirtDefinition> dirt;
  std::optional<HairDefinition> hair;
  std::optional<InfectionDefinition> infection;
  // A SyringeDirection: LeftToRight 0, RightToLeft 1, TopToBottom 2, BottomToTop 3.
  int syringeDirection = 0;
};

// The template of a level: its patient, camera placement and gameplays.
struct LevelTemplateDefinition
{
  std::string name;
  CharacterDefinition characterData;
  float cameraDistance = 1.0f;
  engine::Vec2 cameraOffset{0.0f};
  // "AutoSewWithSpline" or "StapleTypeStitch": the level's own way of sewing; absent, the game
  // data's.
  std::optional<SewWoundType> sewWoundType;
  // "WithHand" or "WithTool": the level's own way of picking objects; absent, the game data's.
  std::optional<ObjectPickType> objectPickType;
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
  float fieldOfView = 60.0f; // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 200.0f;
};

// The body of one patient model, standing: feet on the ground, facing +z, the patient's right
// towards +x. Every size is in world units.
struct BodyDefinition
{
  float height = 1.75f;
  float shoulderWidth = 0.4f;
  float hipWidth = 0.34f;
  float torsoDepth = 0.24f;
  float armRadius = 0.05f;
  float legRadius = 0.075f;
  float headRadius = 0.115f;
};

enum class HairStyle : int32_t
{
  None = 0,
  Short = 1,
  Long = 2,
  Bun = 3,
};

struct HeadDefinition
{
  HeadName headName = HeadName::Head1;
  engine::Vec3 scale{1.0f};
  HairStyle hairStyle = HairStyle::Short;
  engine::Color hairColor = engine::Color::Black();
};

struct ModelDefinition
{
  BodyDefinition body;
  std::vector<HeadDefinition> heads; // the five heads, one each
};

struct SkinDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
};

enum class Sleeves : int32_t
{
  None = 0,
  Short = 1,
  Long = 2,
};

enum class LegLength : int32_t
{
  Short = 0,
  Long = 1,
};

struct ShirtDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
  Sleeves sleeves = Sleeves::Short;
};

struct PantsDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
  LegLength length = LegLength::Long;
};

// Lengths (seconds) of the animation states of the patient's animation controller.
struct PatientAnimationDefinition
{
  float idleLength = 3.0f;
  float breathingLength = 4.0f;
  float operationLength = 2.0f;
  float thumbsUpLength = 1.5f;
};

// patient.json: the two models, the skins, the garments and the animations.
struct PatientDefinition
{
  ModelDefinition male;
  ModelDefinition female;
  std::vector<SkinDefinition> skinMaterials;
  std::vector<ShirtDefinition> shirts;
  std::vector<PantsDefinition> pants;
  PatientAnimationDefinition animations;
  // Height of the patient's back above the table top (a mattress), world units.
  float mattressThickness = 0.03f;

  const ModelDefinition& Model(Gender gender) const
  {
    return gender == Gender::Female ? female : male;
  }
  const SkinDefinition* FindSkin(const std::string& name) const;
};

struct LightDefinition
{
  std::string name;
  int type = 0; // engine::Light::Type
  engine::Color color = engine::Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  bool castsShadows = false;
  engine::Vec3 position{0.0f};
  engine::Vec3 angles{0.0f};
};

struct TableDefinition
{
  engine::Vec3 position{0.0f};             // on the floor, under the middle of the top
  engine::Vec3 topSize{0.7f, 0.08f, 2.0f}; // x across, y thick, z along the patient
  float height = 0.9f;                     // floor to the top's upper face
  engine::Color topColor = engine::Color::White();
  engine::Color frameColor = engine::Color::White();
};

// The operating room: the floor, the table, the lights, and the frame levels are placed in.
// The level reference point sits on the middle of the table top; its angles are designer-set
// (the camera takes its up as screen up when it flies to a wound).
struct OperatingRoomDefinition
{
  engine::Vec3 levelReferenceAngles{0.0f};
  TableDefinition table;
  engine::Vec2 floorSize{8.0f, 8.0f};
  engine::Color floorColor = engine::Color::White();
  std::vector<LightDefinition> lights;
};

// The hospital view's room: floors stacked from `position` up, patient slots along x.
struct HospitalRoomDefinition
{
  engine::Vec3 position{0.0f};
  float floorHeight = 3.0f;
  float slotSpacing = 1.6f;
  engine::Vec3 bedSize{0.9f, 0.5f, 2.0f};
  engine::Color bedColor = engine::Color::White();
  engine::Color floorColor = engine::Color::White();
  std::vector<LightDefinition> lights;
};

// room.json.
struct RoomsDefinition
{
  OperatingRoomDefinition operatingRoom;
  HospitalRoomDefinition hospitalRoom;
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
  PatientDefinition patient;
  RoomsDefinition rooms;
  UISettings ui;
  // The stage tuning under stages/ (layers included), read by the stages' own loader.
  StageSettings stageSettings;
  std::vector<LevelDefinition> levels; // the catalogue, in file-name order
  std::optional<LevelDefinition> testLevel;
  std::vector<ContentError> errors;
  // Problems that do not stop the game: levels naming stages the game does not have.
  std::vector<ContentError> warnings;

  bool ok() const { return errors.empty(); }
};

// Reads and checks the content dir:
//   game.json         game data, game manager, camera poses and lens, material colours
//   hospital.json     floors and their patient slots
//   patient.json      the patient models, heads, skins, garments and animations
//   room.json         the operating room (table, lights) and the hospital room
//   ui/ui.json        the UI's designer values (texts, the disclaimer's address, layout)
//   stages/           the stage tuning and the object layers (see StageSettings)
//   levels/*.json     the level catalogue, one level per file
//   test_level.json   the level played in test mode (optional)
// Never throws; every problem is reported in Content::errors.
Content LoadContent(const std::filesystem::path& dir);

// The stage type names a level gives that are not in the stage registry, in level order.
std::vector<std::string> UnregisteredStages(const LevelDefinition& level);

// The content shipped with the build.
std::filesystem::path DefaultContentDir();

} // namespace content
