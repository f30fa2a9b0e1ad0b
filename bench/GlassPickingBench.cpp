// One headless frame of the glass-picking stage, in both ways: a small operating scene (skin,
// drag surface, a wound with four objects, the game camera straight above) with the stage built
// by the registry from the shipped settings. The finger moves every frame: with the pliers it
// sweeps over the objects (two ray casts and the nearest-object search each frame); by hand it
// carries an object (the physics step follows the finger). The same scene with the stage stopped
// is the baseline.

#include "content/ContentLoader.h"
#include "content/ShardBuilder.h"
#include "content/StageRegistry.h"
#include "content/StageSettingsLoader.h"
#include "content/WoundBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/Wound.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace
{
// The scene is laid out around this point: the wound, drag surface, tray point, camera and finger
// path are all placed relative to it, so moving it moves the whole setup together.
const engine::Vec3 kWoundAt{0.0f, 1.0f, 0.0f};
constexpr float kCameraHeight = 0.6f;

// The raw pointers refer to objects and components living in the scene, so they are valid only
// while this struct keeps it. The struct is handed round by unique_ptr, which leaves those
// addresses and gameData's in place.
struct PickingBenchScene
{
  std::unique_ptr<engine::Scene> scene;
  engine::ScriptedTouchSource* touches = nullptr;
  engine::Camera* camera = nullptr;
  GameCamera* gameCamera = nullptr;
  GlassPickingGameplayStage* stage = nullptr;
  engine::Object* glassParent = nullptr;
  Level* level = nullptr;
  std::unique_ptr<GameData> gameData;

  // Turns a world point into a finger position by dropping the depth. The result depends on where
  // the camera is at the time of the call.
  engine::Vec2 ScreenOf(const engine::Vec3& world) const
  {
    const engine::Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
};

// Returns null when the settings report any error or the registry yields no stage; otherwise the
// stage is already started and has run for some frames, so the timed loop does not include its
// start.
std::unique_ptr<PickingBenchScene> Build(ObjectPickType type)
{
  auto out = std::make_unique<PickingBenchScene>();
  content::StageSettings settings;
  std::vector<content::ContentError> errors;
  content::ReadStageSettings(content::DefaultContentDir(), settings, errors);
  if (!errors.empty())
    return nullptr;
  out->scene = std::make_unique<engine::Scene>(1);
  engine::Scene& scene = *out->scene;
  out->touches = &scene.System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  scene.CreateObject("InputHandler").AddComponent<InputHandler>();
  engine::Object& moveArea = scene.CreateObject("MoveArea");
  moveArea.layer = settings.Layer("MoveArea");
  // The box is 0.1 high and its centre lies 0.05 below the wound, at 0.95, so its top face is
  // level with the wound at 1.0.
  moveArea.transform().SetPosition(kWoundAt - engine::Vec3(0.0f, 0.05f, 0.0f));
  moveArea.AddComponent<engine::BoxCollider>().SetSize({4.0f, 0.1f, 4.0f});

  engine::Object& levelObject = scene.CreateObject("Level");
  out->level = &levelObject.AddComponent<Level>();
  out->level->cameraDistance = kCameraHeight;
  content::WoundDefinition woundDefinition;
  woundDefinition.isOpenStart = true;
  Wound& wound = content::BuildWound(scene, &levelObject, woundDefinition, settings.Layer("Wound"));
  wound.transform().SetPosition(kWoundAt);
  content::GlassDefinition glass;
  for (int i = 0; i < 4; ++i)
  {
    content::ShardDefinition shard;
    // The four objects sit at -0.06, -0.02, 0.02 and 0.06, evenly about the middle, with
    // directions alternating between 90 and -90.
    shard.along = -0.06f + 0.04f * static_cast<float>(i);
    shard.direction = i % 2 ? -90.0f : 90.0f;
    glass.shards.push_back(shard);
  }
  out->glassParent = &content::BuildGlassObjects(scene, levelObject, glass, kWoundAt,
                                                 engine::math::Identity(), settings.Layer("Glass"));
  engine::Object& trayPoint = scene.CreateObject("TrayPoint");
  trayPoint.transform().SetPosition(kWoundAt + glass.trayOffset);
  Gameplay gameplay;
  gameplay.wound = &wound;
  gameplay.glassParent = out->glassParent;
  gameplay.trayPoint = &trayPoint;
  out->level->gameplays.push_back(gameplay);

  engine::Object& cameraObject = scene.CreateObject("GameCamera");
  cameraObject.tag = "MainCamera";
  out->camera = &cameraObject.AddComponent<engine::Camera>();
  out->gameCamera = &cameraObject.AddComponent<GameCamera>();
  const engine::Vec3 cameraAt = kWoundAt + engine::Vec3(0.0f, kCameraHeight, 0.0f);
  // Hospital and operation poses are the same, so switching between them does not shift the view.
  // The 90 degree pitch looks straight down.
  out->gameCamera->positionAtHospitalRoom = out->gameCamera->positionAtOperationRoom = cameraAt;
  out->gameCamera->anglesAtHospitalRoom =
      out->gameCamera->anglesAtOperationRoom = {90.0f, 0.0f, 0.0f};
  out->gameCamera->ResetCameraForOperationRoom();

  out->gameData = std::make_unique<GameData>();
  // The pick type enters the scene only here, so both ways of picking run on the same objects and
  // layout.
  out->gameData->objectPickType = static_cast<int>(type);
  out->gameData->SetObjectPickingPullResistance(10);
  out->stage = content::BuildStage<GlassPickingGameplayStage>(scene, nullptr, settings);
  if (!out->stage)
    return nullptr;
  // Components are woken and given one frame before the stage is initialised with them.
  scene.AwakePending();
  scene.Step();

  // The setup goes from general to specific: camera and game data first, then the level, then the
  // one gameplay stored in it. The stage is started only after these and the camera move.
  out->stage->Initialize(out->gameCamera, out->gameData.get());
  out->stage->InitializeForLevelStart(*out->level);
  out->stage->InitializeForGameplayStart(out->level->gameplays.front());
  out->gameCamera->MoveToPoint(kWoundAt, kCameraHeight, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, 0.1f, 0.0f,
                               {});
  scene.StepFrames(10);
  out->stage->StartGameplayStage(true);
  scene.StepFrames(70);
  return out;
}

// The finger on a slow circle around the wound's middle, crossing over the objects.
engine::Vec2 Circle(const PickingBenchScene& world, long frame)
{
  // At 0.05 radians a frame, one round takes about 126 frames.
  const float a = static_cast<float>(frame) * 0.05f;
  // The path is an ellipse reaching 0.07 along x and 0.03 along z; frame 0 starts at its +x end.
  return world.ScreenOf(kWoundAt + engine::Vec3(0.07f * std::cos(a), 0.0f, 0.03f * std::sin(a)));
}

void Run(benchmark::State& state, ObjectPickType type, bool stageRunning)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  auto world = Build(type);
  if (!world)
  {
    state.SkipWithError("the picking scene could not be built");
    return;
  }
  // The baseline stops the stage only after the full build, so it steps the same objects with the
  // same finger movement.
  if (!stageRunning)
    world->stage->StopGameplayStage();
  engine::Vec2 start = Circle(*world, 0);
  if (type == ObjectPickType::WithHand)
  {
    // Press on an object so that it is carried from here on.
    const GlassShard* shard = world->glassParent->child(0).GetComponent<GlassShard>();
    // Aims 0.02 above the first object's origin and replaces the circle's starting point.
    start = world->ScreenOf(shard->transform().position() + engine::Vec3(0.0f, 0.02f, 0.0f));
  }
  world->touches->Press(start);
  // The press gets three frames to take effect before timing begins.
  world->scene->StepFrames(3);
  long frame = 0;
  for (auto _ : state)
  {
    // The counter is raised first, so the first timed frame already moves the finger on to angle
    // 0.05 instead of repeating the circle's start.
    world->touches->Move(Circle(*world, ++frame));
    world->scene->Step();
  }
  engine::Log::SetSink({});
}

// Uses the tool setting, so subtracting this from the pliers figure leaves roughly what the
// running stage adds to a frame.
void BM_PickingSceneFrameWithoutTheStage(benchmark::State& state)
{
  Run(state, ObjectPickType::WithTool, false);
}
BENCHMARK(BM_PickingSceneFrameWithoutTheStage);

void BM_GlassPickingFrameWithPliers(benchmark::State& state)
{
  Run(state, ObjectPickType::WithTool, true);
}
BENCHMARK(BM_GlassPickingFrameWithPliers);

void BM_GlassPickingFrameByHand(benchmark::State& state)
{
  Run(state, ObjectPickType::WithHand, true);
}
BENCHMARK(BM_GlassPickingFrameByHand);
} // namespace

BENCHMARK_MAIN();
