#pragma once

// A small operating scene for the wound stages: the patient's body part (a box on the
// "Character" layer, its top at skinY), the drag surface ("MoveArea", level with the skin), a
// wound lying on the skin, the main camera looking straight down on it, a scripted touch source,
// both wound stages built from the shipped stage settings, game data and a level record.
//
// Tests and bots touch only through `touches` at screen points worked out with the camera
// (ScreenOf); the stages are driven through their lifecycle as the gameplay controller drives it.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/StageRigs.h"
#include "game/stages/StageSettings.h"
#include "game/stages/WoundBuilder.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace stage_test
{

inline std::filesystem::path ContentDir()
{
  return std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content/data";
}

// The shipped stage settings; a broken file is a failed test, not a silent default.
inline StageSettings ShippedSettings()
{
  StageSettingsLoad load = LoadStageSettings(ContentDir());
  if (!load.ok())
    throw std::runtime_error("stage settings: " + load.errors.front().ToString());
  return load.settings;
}

struct StageSceneOptions
{
  wound_builder::WoundRecipe wound;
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
    this->options.wound.layer = woundLayer;

    touches = &scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    inputHandler = &scene->CreateObject("InputHandler").AddComponent<InputHandler>();

    body = &scene->CreateObject("Body");
    body->layer = characterLayer;
    body->transform().SetPosition(this->options.woundPosition - engine::Vec3(0.0f, 0.1f, 0.0f));
    body->AddComponent<engine::BoxCollider>().size = {2.0f, 0.2f, 2.0f};

    engine::Object& moveArea = scene->CreateObject("MoveArea");
    moveArea.layer = moveAreaLayer;
    moveArea.transform().SetPosition(this->options.woundPosition - engine::Vec3(0.0f, 0.05f, 0.0f));
    moveArea.AddComponent<engine::BoxCollider>().size = {4.0f, 0.1f, 4.0f};

    engine::Object& levelObject = scene->CreateObject("Level");
    level = &levelObject.AddComponent<Level>();
    level->cameraDistance = this->options.cameraHeight;
    wound = &wound_builder::BuildWound(*scene, &levelObject, this->options.wound);
    wound->transform().SetPosition(this->options.woundPosition);
    wound->transform().SetRotation(engine::math::Euler(0.0f, this->options.woundYaw, 0.0f));
    Gameplay gameplay;
    gameplay.wound = wound;
    level->gameplays.push_back(gameplay);

    engine::Object& cameraObject = scene->CreateObject("MainCamera");
    cameraObject.tag = "MainCamera";
    camera = &cameraObject.AddComponent<engine::Camera>();
    cameraObject.transform().SetPosition(this->options.woundPosition +
                                         engine::Vec3(0.0f, this->options.cameraHeight, 0.0f));
    cameraObject.transform().SetRotation(
        engine::math::LookRotation(engine::math::kDown, engine::math::kForward));

    gameData = std::make_unique<GameData>();
    gameData->sewWoundType = this->options.sewWoundType;
    gameData->isPlayBloodParticleAtLanceCut = this->options.bloodParticle;

    engine::Object& stages = scene->CreateObject("Stages");
    lanceCut = &stage_rigs::BuildLanceCutStage(*scene, &stages, settings.lanceCut);
    sewWound = &stage_rigs::BuildSewWoundStage(*scene, &stages, settings.sewWound);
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
    stage.Initialize(nullptr, gameData.get());
    stage.InitializeForLevelStart(*level);
    stage.InitializeForGameplayStart(level->gameplays.front());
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
  StageSettings settings;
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
  std::unique_ptr<GameData> gameData;
  LanceCutGameplayStage* lanceCut = nullptr;
  SewWoundGameplayStage* sewWound = nullptr;
};

} // namespace stage_test
