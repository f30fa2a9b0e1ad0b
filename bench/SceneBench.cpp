// The frame cost of a scene shaped like the hospital: 500 active components (half of them with
// per-frame hooks) among 20,000 on inactive objects, against the same scene without the inactive
// ones. A frame should cost what is active, so the two should be close. The last benchmark
// activates and deactivates one small object per frame in the large scene. The UI case runs the
// UI's passes over the game's own gameplay HUD with nothing changing, against an empty frame.

#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
constexpr int kActive = 500;
constexpr int kInactive = 20000;
constexpr int kPerObject = 5;

// Works every frame.
class Ticker : public engine::Component
{
public:
  long ticks = 0;

protected:
  void FixedUpdate() override { ++ticks; }
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

// Data only, like most of the hospital's parts.
class Part : public engine::Component
{
};

std::unique_ptr<engine::Scene> BuildScene(int inactive)
{
  auto scene = std::make_unique<engine::Scene>();
  // Interleaved, as a level builds them: a block of inactive objects, then an active one.
  const int activeObjects = kActive / kPerObject;
  const int inactiveObjects = inactive / kPerObject;
  const int inactivePerActive = inactiveObjects / activeObjects;
  for (int a = 0; a < activeObjects; ++a)
  {
    for (int i = 0; i < inactivePerActive; ++i)
    {
      engine::Object& o = scene->CreateObject("spare");
      o.SetActive(false);
      for (int c = 0; c < kPerObject; ++c)
      {
        if (c % 2 == 0)
          o.AddComponent<Ticker>();
        else
          o.AddComponent<Part>();
      }
    }
    engine::Object& o = scene->CreateObject("live");
    for (int c = 0; c < kPerObject; ++c)
    {
      if (c % 2 == 0)
        o.AddComponent<Ticker>();
      else
        o.AddComponent<Part>();
    }
  }
  // Set-up and the first frames out of the way.
  scene->StepFrames(3);
  return scene;
}

void Frames(benchmark::State& state, int inactive)
{
  auto scene = BuildScene(inactive);
  for (auto _ : state)
    scene->Step();
  state.SetItemsProcessed(state.iterations());
  state.counters["components"] = kActive + inactive;
}

void BM_SceneFrame500Active(benchmark::State& state)
{
  Frames(state, 0);
}
BENCHMARK(BM_SceneFrame500Active);

void BM_SceneFrame500ActiveAmong20000Inactive(benchmark::State& state)
{
  Frames(state, kInactive);
}
BENCHMARK(BM_SceneFrame500ActiveAmong20000Inactive);

void BM_SceneActivateOneObjectAmong20000Inactive(benchmark::State& state)
{
  auto scene = BuildScene(kInactive);
  engine::Object& toggled = scene->CreateObject("toggled");
  toggled.AddComponent<Ticker>();
  toggled.AddComponent<Part>();
  scene->Step();
  for (auto _ : state)
  {
    toggled.SetActive(false);
    toggled.SetActive(true);
    scene->Step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneActivateOneObjectAmong20000Inactive);

// The floor for the UI below: a frame of a scene with nothing in it.
void BM_EmptySceneFrame(benchmark::State& state)
{
  engine::Scene scene;
  scene.StepFrames(3);
  for (auto _ : state)
    scene.Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptySceneFrame);

// The UI's share of a frame of play, built as the game builds it (SDK offline), with the
// gameplay HUD up, no finger down and nothing changing: the input and render passes of the UI.
void BM_UIPassesOverTheGameplayHud(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  if (!game.ok())
  {
    state.SkipWithError("the game scene could not be built");
    return;
  }
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
    game.scene->Step();
  game.gameManager->StartGameplay(1.0f);
  for (int i = 0; i < 200; ++i) // the camera's flight and the HUD's entry
    game.scene->Step();
  engine::Log::SetSink({});
  if (game.gameManager->CurrentGameState() != GameState::Gameplay)
  {
    state.SkipWithError("the game is not in play");
    return;
  }
  engine::ui::UISystem& ui = game.scene->System<engine::ui::UISystem>();
  for (auto _ : state)
  {
    ui.OnInput();
    ui.OnRender();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["graphics"] = static_cast<double>(ui.DrawList().size());
}
BENCHMARK(BM_UIPassesOverTheGameplayHud);
} // namespace

BENCHMARK_MAIN();
