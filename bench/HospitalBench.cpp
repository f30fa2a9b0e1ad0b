// The hospital view's frame cost with every floor upgraded to its last level (every piece of
// furniture shown, every floor unlocked), the game in Menu with the hospital camera on the
// building, against an empty scene's frame (the floor of what a frame costs). Run with
// --benchmark_repetitions=5 for the spread. The ray cast a stage makes through the game camera is
// measured in the same built game, to show what the hospital adds to it (it has no colliders).

#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"
#include "game/core/PreferenceService.h"
#include "game/flow/GameManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{
// Every floor at its last level (10, 10 and 7 items: 9, 9 and 6 upgrades), every floor unlocked.
std::string EveryFloorUpgraded()
{
  std::string levels = "9,9,6";
  for (int i = 3; i < 30; ++i)
    levels += ",0";
  return R"({"currentLevelId":-999,"playedLevelCount":30,"currency":0,"lastPlayedLevelIndex":0,)"
         R"("currentFloorDataIndex":2,"currentUnitStageIndex":10,"playedStageCount":60,)"
         R"("fakeUnitStageIndex":0,"currentLevelIndex":30,"isFirstSetRemoteValues":false,)"
         R"("playedLevelIds":[],"hospitalFloorUpgrades":[)" +
         levels + "]}";
}

// The built game in Menu, the camera back on the building. Null (and the benchmark skipped) when
// the game cannot be built or does not reach the menu.
std::unique_ptr<content::GameScene> HospitalInMenu(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  auto game = std::make_unique<content::GameScene>(content::BuildGameScene({}));
  if (!game->ok())
  {
    state.SkipWithError("the game scene could not be built");
    return nullptr;
  }
  game->scene->System<PreferenceService>().Store().SetString("SaveData", EveryFloorUpgraded());
  for (int i = 0; i < 900 && game->gameManager->CurrentGameState() != GameState::Menu; ++i)
    game->scene->Step();
  game->scene->StepFrames(120); // the flight back to the building
  const HospitalManager* hospital = game->hospitalManager.Get();
  if (game->gameManager->CurrentGameState() != GameState::Menu || !hospital ||
      hospital->CurrentMenuState != MenuState::Default)
  {
    state.SkipWithError("the hospital view is not up");
    return nullptr;
  }
  for (const auto& floor : hospital->floors)
    if (!floor->upgradeData.MaxLevel() || floor->IsLocked())
    {
      state.SkipWithError("a floor is not fully upgraded and unlocked");
      return nullptr;
    }
  return game;
}

void BM_HospitalViewFrame(benchmark::State& state)
{
  auto game = HospitalInMenu(state);
  if (!game)
    return;
  for (auto _ : state)
    game->scene->Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HospitalViewFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state)
{
  engine::Scene scene;
  scene.StepFrames(3);
  for (auto _ : state)
    scene.Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// A stage's ray cast from the middle of the screen through the game camera, with the hospital
// built.
void BM_StageRaycastWithTheHospital(benchmark::State& state)
{
  auto game = HospitalInMenu(state);
  if (!game)
    return;
  const engine::Camera* camera = game->gameCamera->Camera();
  const engine::Ray ray = camera->ScreenPointToRay(
      engine::Vec3(camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f, 0.0f));
  auto& physics = game->scene->System<engine::Physics>();
  engine::RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(physics.Raycast(ray, hit));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StageRaycastWithTheHospital);
} // namespace

BENCHMARK_MAIN();
