// The per-frame cost of the shaving, infection-cleaning and injection stages while their bots play
// them through touches, on the largest hair field and the most blobs of the shipped levels, with
// the shipped tuning. One iteration is one frame of a small operating scene (camera, body and
// drag-surface colliders, the wound, the stage); when the stage finishes, a fresh scene is built
// outside the timing and play goes on. "FrameWithoutStage" is the same scene with no stage
// running: the difference is what the stage costs a frame.
#include "app/bot/StageBot.h"
#include "content/ContentLoader.h"
#include "content/HairBuilder.h"
#include "content/InfectionBuilder.h"
#include "content/StageRegistry.h"
#include "content/StageSettingsLoader.h"
#include "content/WoundBuilder.h"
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
#include "game/stages/HairController.h"
#include "game/stages/HairGenerator.h"
#include "game/stages/InfectionCleaning.h"
#include "game/stages/InfectionCleaningSettings.h"
#include "game/stages/Injection.h"
#include "game/stages/ShaveGameplayStage.h"
#include "game/stages/Wound.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using engine::Vec3;

// The heaviest skin data found across the levels, copied out beside the content it came from. The
// hair and the infection are picked independently, so they may stem from different gameplays.
struct Shipped
{
  content::Content content;
  content::HairDefinition hair;           // the field with the most strands
  content::InfectionDefinition infection; // the most blobs
  // Grid cells of `hair`; starts at zero, so the first field with at least one cell is taken.
  size_t strands = 0;
};

// Loads the content on the first call and hands out the same object afterwards. That first call
// comes from a World's constructor, ahead of the timed loop, so loading stays out of the figures.
const Shipped& TheShippedContent()
{
  static const Shipped shipped = []
  {
    Shipped s;
    s.content = content::LoadContent(content::DefaultContentDir());
    if (!s.content.ok())
    {
      for (const auto& e : s.content.errors)
        std::fprintf(stderr, "bench_skinstages: content: %s\n", e.ToString().c_str());
      std::exit(1);
    }
    for (const auto& level : s.content.levels)
      for (const auto& gameplay : level.levelTemplate.gameplays)
      {
        if (const auto* hair = gameplay.Find<content::HairDefinition>())
        {
          // The size of a field is its grid's cell count, not its area: 40 columns by 30 rows
          // would count as 1200. A later field of equal size does not replace the one kept.
          const HairGenerator::Grid grid = HairGenerator::GridOf(hair->size, hair->density);
          const size_t strands = static_cast<size_t>(grid.columns * grid.rows);
          if (strands > s.strands)
          {
            s.strands = strands;
            s.hair = *hair;
          }
        }
        if (const auto* infection = gameplay.Find<content::InfectionDefinition>();
            infection && infection->positions.size() > s.infection.positions.size())
          s.infection = *infection;
      }
    return s;
  }();
  return shipped;
}

// The operating scene: a flat body part on the Character layer, the drag surface, the wound at
// (0, 1, 0) along x, the game camera 0.55 above it looking down, and `Stage` built through the
// registry, started and placed.
template <class Stage> struct World
{
  // Builds and initializes everything whatever `startStage` says; the flag decides only whether
  // the stage is started, so both kinds of run carry the same objects and the same bot.
  explicit World(bool startStage)
  {
    const Shipped& shipped = TheShippedContent();
    const content::StageSettings& settings = shipped.content.stageSettings;
    touches = &scene.System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    scene.CreateObject("InputHandler").AddComponent<InputHandler>();
    const Vec3 woundAt(0.0f, 1.0f, 0.0f);
    engine::Object& body = scene.CreateObject("Body");
    body.layer = settings.Layer("Character");
    // Centred 0.1 below the wound and 0.2 thick, the body has its top face at y = 0.9 + 0.1 = 1.0,
    // level with the wound. The drag surface below ends at the same height (0.95 + 0.05) but is
    // twice as wide.
    body.transform().SetPosition(woundAt - Vec3(0.0f, 0.1f, 0.0f));
    body.AddComponent<engine::BoxCollider>().size = {2.0f, 0.2f, 2.0f};
    engine::Object& moveArea = scene.CreateObject("MoveArea");
    moveArea.layer = settings.Layer("MoveArea");
    moveArea.transform().SetPosition(woundAt - Vec3(0.0f, 0.05f, 0.0f));
    moveArea.AddComponent<engine::BoxCollider>().size = {4.0f, 0.1f, 4.0f};

    engine::Object& levelObject = scene.CreateObject("Level");
    level = &levelObject.AddComponent<Level>();
    level->cameraDistance = 0.55f;
    content::WoundDefinition woundDefinition;
    woundDefinition.isOpenStart = true;
    wound = &content::BuildWound(scene, &levelObject, woundDefinition, settings.Layer("Wound"));
    wound->transform().SetPosition(woundAt);
    Gameplay gameplay;
    gameplay.wound = wound;
    HairController& hair =
        content::BuildHair(scene, &levelObject, shipped.hair, content::FlatSkin());
    hair.transform().SetPosition(woundAt);
    hair.transform().SetRotation(content::HairFrameInWound());
    gameplay.hairController = &hair.object();
    const auto& cleaning = settings.Of<InfectionCleaningSettings>();
    engine::Object& infections = content::BuildInfections(
        scene, &levelObject, shipped.infection, settings.Layer("Infection"),
        content::MakeInfectionAnimatorController(cleaning.idleLength, cleaning.suckLength),
        cleaning.suckLength, content::FlatSkin());
    infections.transform().SetPosition(woundAt);
    gameplay.infectionParent = &infections;
    // The list takes a copy, so the wound, hair and infection pointers have to be filled in before
    // this line.
    level->gameplays.push_back(gameplay);

    engine::Object& cameraObject = scene.CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    camera = &cameraObject.AddComponent<engine::Camera>();
    GameCamera& gameCamera = cameraObject.AddComponent<GameCamera>();
    // Both rooms get the same pose, at y = 1.55, so the view of the wound does not depend on which
    // one the camera uses. The height matches the level's `cameraDistance`.
    gameCamera.positionAtHospitalRoom = gameCamera.positionAtOperationRoom =
        woundAt + Vec3(0.0f, 0.55f, 0.0f);
    gameCamera.anglesAtHospitalRoom = gameCamera.anglesAtOperationRoom = Vec3(90.0f, 0.0f, 0.0f);
    gameCamera.ResetCameraForOperationRoom();

    stage = content::BuildStage<Stage>(scene, &scene.CreateObject("Stages"), settings);
    if (!stage)
    {
      std::fprintf(stderr, "bench_skinstages: %s is not registered\n",
                   engine::DemangledTypeName(typeid(Stage)).c_str());
      std::exit(1);
    }
    // The handler captures `this`, so a World must stay at its address; StageFrame keeps it behind
    // a unique_ptr and replaces it whole.
    finished = stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { done = true; });
    scene.AwakePending();
    // Set-up narrows from the game to the level to the gameplay. The last call takes the first
    // entry of `gameplays`, so the list must be filled by now.
    stage->Initialize(&gameCamera, &gameData);
    stage->InitializeForLevelStart(*level);
    stage->InitializeForGameplayStart(level->gameplays.front());
    if (startStage)
      stage->StartGameplayStage(true);
    bot = MakeStageBot(stage->TypeName());
    StageBotContext context{scene, *camera, *touches, *stage, wound};
    bot->Begin(context);
    // Two frames run before any timing, without the bot, to keep first-frame work out of the
    // measurement.
    scene.StepFrames(2);
  }

  // The bot acts before the scene steps, so its touches are in place for that same step. Its own
  // cost is part of the measured frame, with or without a running stage.
  void Frame()
  {
    StageBotContext context{scene, *camera, *touches, *stage, wound};
    bot->Frame(context);
    scene.Step();
  }

  // Members are destroyed in reverse order, so the bot and the subscription go before the scene
  // that owns the stage.
  engine::Scene scene;
  engine::ScriptedTouchSource* touches = nullptr;
  engine::Camera* camera = nullptr;
  Level* level = nullptr;
  Wound* wound = nullptr;
  GameData gameData;
  Stage* stage = nullptr;
  std::unique_ptr<StageBot> bot;
  engine::Connection finished;
  bool done = false;
};

// The library may call this several times with growing iteration counts; each call starts from a
// new World and sets its own counters.
template <class Stage> void StageFrame(benchmark::State& state, bool startStage)
{
  auto world = std::make_unique<World<Stage>>(startStage);
  int64_t playthroughs = 0;
  for (auto _ : state)
  {
    world->Frame();
    // Checked after the frame, so the finishing frame is timed and only the rebuild is not.
    if (world->done)
    {
      state.PauseTiming();
      // Assigning alone would construct the new World before destroying the old one, leaving two
      // scenes alive for a while.
      world.reset(); // one scene at a time: the input layer answers for the newest
      world = std::make_unique<World<Stage>>(startStage);
      ++playthroughs;
      state.ResumeTiming();
    }
  }
  // Counts finished plays only: if a stage took 1000 frames, 2500 iterations would give 2, the
  // half-done third left out.
  state.counters["playthroughs"] = static_cast<double>(playthroughs);
  // Strands and blobs describe the shared content, so they read the same in each case, whichever
  // stage runs.
  state.counters["strands"] = static_cast<double>(TheShippedContent().strands);
  state.counters["blobs"] = static_cast<double>(TheShippedContent().infection.positions.size());
}

void BM_FrameWithoutStage(benchmark::State& state)
{
  // The shaving stage is built here only to fill the template; it is never started.
  StageFrame<ShaveGameplayStage>(state, false);
}
void BM_ShaveGameplayStageFrame(benchmark::State& state)
{
  StageFrame<ShaveGameplayStage>(state, true);
}
void BM_InfectionCleaningFrame(benchmark::State& state)
{
  StageFrame<InfectionCleaning>(state, true);
}
void BM_InjectionFrame(benchmark::State& state)
{
  StageFrame<Injection>(state, true);
}
} // namespace

BENCHMARK(BM_FrameWithoutStage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShaveGameplayStageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfectionCleaningFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InjectionFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
