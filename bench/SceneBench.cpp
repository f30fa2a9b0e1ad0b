// The frame cost of a scene shaped like the hospital: 500 active components (half of them with
// per-frame hooks) among 20,000 on inactive objects, against the same scene without the inactive
// ones. A frame should cost what is active, so the two should be close. The last benchmark
// activates and deactivates one small object per frame in the large scene.

#include "engine/core/Scene.h"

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
} // namespace

BENCHMARK_MAIN();
