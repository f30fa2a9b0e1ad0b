#pragma once

#include "content/ContentLoader.h"
#include "content/HospitalBuilder.h"
#include "content/PatientBuilder.h"
#include "content/SdkSettings.h"
#include "content/UIBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/core/BaseGameplayStage.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
struct AnimatorController;
}
class GameCamera;
class GameManager;
class LightSwitcher;
class GameplayController;
class HospitalManager;
class Level;
class LevelManager;
class UIManager;
namespace vela
{
class CrossPromotionPanel;
}
namespace Utilities
{
class TouchManager;
}

namespace content
{

struct GameSceneSettings
{
  std::filesystem::path contentDir = DefaultContentDir();
  // Where the preference store lives; empty: an in-memory store (nothing is written to disk).
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  // The publisher SDK's settings. Set for every run of the game: the SDK then starts in the
  // scene before the game's own components (StartSdk). Unset (tests): no SDK.
  std::optional<SdkSettings> sdk;
};

// The built game scene. Nothing has run yet: the first Step sets every component up, loads the
// save and enters Loading. Subscribe to gameManager->OnGameStateChanged before stepping to see
// every state change.
struct GameScene
{
  std::unique_ptr<engine::Scene> scene;
  engine::Ref<GameManager> gameManager;
  engine::Ref<GameplayController> gameplayController;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<UIManager> uiManager;
  // The canvas, the panels and the buttons a player (or the bot) presses.
  GameUI ui;
  engine::Ref<Utilities::TouchManager> touchManager;
  // The SDK's cross-promotion panel; built only for runs with the SDK.
  engine::Ref<vela::CrossPromotionPanel> crossPromotionPanel;
  engine::Ref<GameCamera> gameCamera;
  engine::Ref<HospitalManager> hospitalManager;
  // The hospital camera, scrolling and the floors' upgrade buttons.
  Hospital hospital;
  engine::Ref<LightSwitcher> lightSwitcher;
  engine::Ref<engine::Object> levelReferencePoint;
  engine::Ref<engine::Object> operatingTable;
  // The registered stages by type name.
  std::map<std::string, engine::Ref<BaseGameplayStage>, std::less<>> stages;
  // Content problems; when not empty, `scene` is null and the game must not start.
  std::vector<ContentError> errors;
  // Content problems that do not stop the game (a level naming a stage the game does not have).
  std::vector<ContentError> warnings;

  bool ok() const { return scene != nullptr; }
  // The registered stage of class Stage.
  template <class Stage> Stage* Find() const
  {
    const auto it = stages.find(engine::DemangledTypeName(typeid(Stage)));
    return it == stages.end() ? nullptr : dynamic_cast<Stage*>(it->second.Get());
  }
};

// Loads the content dir and builds the whole game scene from it.
GameScene BuildGameScene(const GameSceneSettings& settings);
// Builds the game scene from content already loaded (and free of errors).
GameScene BuildGameScene(const Content& content, const GameSceneSettings& settings);

// What level templates are built from besides their own definition.
struct LevelBuildContext
{
  PatientDefinition patient;
  std::shared_ptr<PatientAssets> assets;
  // World rotation of the level reference point: the level's root takes it, so its children are
  // placed in that frame. Everything is worked out in the table frame (world axes at the
  // reference point) and turned into it.
  engine::Quat referenceRotation = engine::math::Identity();
  int characterLayer = 0;
  int moveAreaLayer = 0;
  int woundLayer = 0;
  int infectionLayer = 0;
  int glassLayer = 0;
  int dirtLayer = 0;
  int boneLayer = 0;
  std::shared_ptr<engine::Material> woundMaterial;
  // The blobs' animation and its suck length (from the infection-cleaning tuning).
  std::shared_ptr<const engine::AnimatorController> infectionAnimation;
  float infectionSuckLength = 0.5f;
  std::shared_ptr<engine::Material> dirtyBoneMaterial;
  std::shared_ptr<engine::Material> cleanBoneMaterial;
};

// Builds one level object from its template under `parent` and returns its Level:
//   <name> (Level)
//     Patient        the level's model lying on its back, head and skin from characterData,
//                    garments that leave every wound bare, colliders on the Character layer
//     Gameplay<i>    per gameplay: its wound (see BuildWound) on its body part, and MoveArea,
//                    a flat collider on the MoveArea layer level with the wound's skin; its
//                    dirt over the wound, when it has one (see BuildDirt); its Hair and
//                    Infections around the wound when it has them (see BuildHair,
//                    BuildInfections), lying on the skin; and the broken bone in the wound,
//                    when it has one (see BuildLevelBones)
Level& BuildLevelObject(engine::Scene& scene, const LevelTemplateDefinition& definition,
                        engine::Object* parent, const LevelBuildContext& context);

// The wound's pose on the lying patient, in the table frame (see LevelBuildContext): position
// on the skin, local x along the wound, y the skin's normal.
struct WoundPose
{
  engine::Vec3 position{0.0f};
  engine::Quat rotation = engine::math::Identity();
};
WoundPose WoundPoseOnPatient(const PatientDefinition& patient, Gender gender,
                             const WoundDefinition& wound);

} // namespace content
