#pragma once

// A small operating scene for the wound stages: the patient's body part (a box on the
// "Character" layer, its top at skinY), the drag surface ("MoveArea", level with the skin), a
// wound lying on the skin (built by the content's wound builder), the game camera looking
// straight down on it, a scripted touch source, both wound stages built by the content's stage
// builder from the shipped stage settings, game data and a level record.
//
// Tests and bots touch only through `touches` at screen points worked out with the camera
// (ScreenOf); the stages cast their touch rays through the game camera, and are driven through
// their lifecycle as the gameplay controller drives it.

#include "content/StageRegistry.h"
#include "content/StageSettingsLoader.h"
#include "content/WoundBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/LanceCutSettings.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/SewWoundSettings.h"
#include "game/stages/StaplePart.h"
#include "game/stages/StapleTypeStitch.h"
#include "game/stages/Wound.h"
#include "platform/spline/SplineNode.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace stage_test
{

// Makes every play of `particle` leave one particle that outlives the test, so that how often it
// played reads off what it emitted.
inline void OneLastingParticlePerPlay(engine::ParticleSystem& particle)
{
  particle.looping = false;
  particle.burstCount = 1;
  particle.rateOverTime = 0.0f;
  particle.startLifetime = 1e6f;
  particle.maxParticles = std::numeric_limits<int>::max();
}

inline std::filesystem::path ContentDir()
{
  return std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content/data";
}

// The shipped stage settings; a broken file is a failed test, not a silent default.
inline content::StageSettings ShippedSettings()
{
  content::StageSettings settings;
  std::vector<content::ContentError> errors;
  content::ReadStageSettings(ContentDir(), settings, errors);
  if (!errors.empty())
    throw std::runtime_error("stage settings: " + errors.front().ToString());
  return settings;
}

// The wound of the test scenes: 4 fragments over 0.3 units, closed 0.004 and opened 0.02 wide.
inline content::WoundDefinition TestWound()
{
  content::WoundDefinition wound;
  wound.fragmentCount = 4;
  wound.length = 0.3f;
  wound.closedOffset = 0.004f;
  wound.openedOffset = 0.02f;
  wound.depth = 0.01f;
  wound.rowsPerFragment = 4;
  wound.maxWeight = 100.0f;
  wound.isOpenStart = false;
  return wound;
}

struct StageSceneOptions
{
  content::WoundDefinition wound = TestWound();
  // Turn of the wound about y, degrees (0: the wound runs along world x).
  float woundYaw = 0.0f;
  engine::Vec3 woundPosition{0.0f, 1.0f, 0.0f};
  float cameraHeight = 0.6f;
  uint64_t seed = 7;
  int sewWoundType = 0;
  bool bloodParticle = true;
};

class StageScene
{
public:
  explicit StageScene(StageSceneOptions options = {}) : options(std::move(options))
  {
    scene = std::make_unique<engine::Scene>(this->options.seed);
    settings = ShippedSettings();
    characterLayer = settings.Layer("Character");
    moveAreaLayer = settings.Layer("MoveArea");
    woundLayer = settings.Layer("Wound");

    touches = &scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    inputHandler = &scene->CreateObject("InputHandler").AddComponent<InputHandler>();

    body = &scene->CreateObject("Body");
    body->layer = characterLayer;
    body->transform().SetPosition(this->options.woundPosition - engine::Vec3(0.0f, 0.1f, 0.0f));
    body->AddComponent<engine::BoxCollider>().SetSize({2.0f, 0.2f, 2.0f});

    engine::Object& moveArea = scene->CreateObject("MoveArea");
    moveArea.layer = moveAreaLayer;
    moveArea.transform().SetPosition(this->options.woundPosition - engine::Vec3(0.0f, 0.05f, 0.0f));
    moveArea.AddComponent<engine::BoxCollider>().SetSize({4.0f, 0.1f, 4.0f});

    engine::Object& levelObject = scene->CreateObject("Level");
    level = &levelObject.AddComponent<Level>();
    level->cameraDistance = this->options.cameraHeight;
    wound = &content::BuildWound(*scene, &levelObject, this->options.wound, woundLayer);
    wound->transform().SetPosition(this->options.woundPosition);
    wound->transform().SetRotation(engine::math::Euler(0.0f, this->options.woundYaw, 0.0f));
    Gameplay gameplay;
    gameplay.wound = wound;
    level->gameplays.push_back(gameplay);

    // The game camera keeps one pose, straight down on the wound with +z as screen up: its
    // start takes the hospital pose, so both poses are that one.
    engine::Object& cameraObject = scene->CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    camera = &cameraObject.AddComponent<engine::Camera>();
    gameCamera = &cameraObject.AddComponent<GameCamera>();
    const engine::Vec3 cameraPosition =
        this->options.woundPosition + engine::Vec3(0.0f, this->options.cameraHeight, 0.0f);
    const engine::Vec3 lookingDown(90.0f, 0.0f, 0.0f);
    gameCamera->positionAtHospitalRoom = gameCamera->positionAtOperationRoom = cameraPosition;
    gameCamera->anglesAtHospitalRoom = gameCamera->anglesAtOperationRoom = lookingDown;
    gameCamera->ResetCameraForOperationRoom();

    gameData = std::make_unique<GameData>();
    gameData->sewWoundType = this->options.sewWoundType;
    gameData->isPlayBloodParticleAtLanceCut = this->options.bloodParticle;

    engine::Object& stages = scene->CreateObject("Stages");
    lanceCut = content::BuildStage<LanceCutGameplayStage>(*scene, &stages, settings);
    sewWound = content::BuildStage<SewWoundGameplayStage>(*scene, &stages, settings);
    scene->AwakePending();
  }

  // Where a world point shows on the screen.
  engine::Vec2 ScreenOf(const engine::Vec3& world) const
  {
    const engine::Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // A point on the wound's plane: `along` from its middle towards the top reference point,
  // `across` towards its forward (+z local) side.
  engine::Vec3 WoundPoint(float along, float across) const
  {
    const engine::Transform& t = wound->transform();
    return t.position() + t.right() * along + t.forward() * across;
  }

  // The controller's calls for one stage of a one-gameplay level.
  void Prepare(BaseGameplayStage& stage)
  {
    stage.Initialize(gameCamera, gameData.get());
    stage.InitializeForLevelStart(*level);
    stage.BeginGameplay(level->gameplays.front());
  }
  void Start(BaseGameplayStage& stage, bool isCorrect = true)
  {
    stage.StartGameplayStage(isCorrect);
  }

  // Press at `from`, move in equal steps to `to` over `frames` frames, stay there `holdFrames`
  // frames with the finger down, then lift.
  void DragAndHold(engine::Vec2 from, engine::Vec2 to, int frames, int holdFrames)
  {
    touches->Press(from);
    for (int i = 1; i <= frames; ++i)
    {
      touches->Wait(1);
      touches->Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    }
    touches->Wait(holdFrames + 1);
    touches->Release(to, 0);
  }

  void Step(int frames = 1) { scene->StepFrames(frames); }
  // Steps until the scripted touches have all played.
  void PlayTouches(int maxFrames = 2000)
  {
    for (int i = 0; i < maxFrames && !touches->IsIdle(); ++i)
      scene->Step();
    scene->Step();
  }

  StageSceneOptions options;
  std::unique_ptr<engine::Scene> scene;
  content::StageSettings settings;
  int characterLayer = -1;
  int moveAreaLayer = -1;
  int woundLayer = -1;
  engine::ScriptedTouchSource* touches = nullptr;
  // The input layer's queries are static and answer for the last InputHandler set up: keep one
  // StageScene alive at a time.
  InputHandler* inputHandler = nullptr;
  engine::Object* body = nullptr;
  Level* level = nullptr;
  Wound* wound = nullptr;
  engine::Camera* camera = nullptr;
  GameCamera* gameCamera = nullptr;
  std::unique_ptr<GameData> gameData;
  LanceCutGameplayStage* lanceCut = nullptr;
  SewWoundGameplayStage* sewWound = nullptr;
};

} // namespace stage_test
