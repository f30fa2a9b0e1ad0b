// One headless frame of the game spine: the game scene built from the shipped content, idling in
// Menu, and during its first level with no touches, so the running stage never finishes.

#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "game/core/GameState.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

namespace
{
content::GameScene BuildToMenu()
{
  content::GameScene game = content::BuildGameScene({});
  if (!game.ok())
    return game;
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
    game.scene->Step();
  return game;
}

void BM_SpineFrameInMenu(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  content::GameScene game = BuildToMenu();
  if (!game.ok() || game.gameManager->CurrentGameState() != GameState::Menu)
  {
    state.SkipWithError("the game scene did not reach Menu");
    return;
  }
  for (auto _ : state)
    game.scene->Step();
  engine::Log::SetSink({});
}
BENCHMARK(BM_SpineFrameInMenu);

void BM_SpineFrameDuringLevel(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  content::GameScene game = BuildToMenu();
  if (!game.ok())
  {
    state.SkipWithError("the game scene could not be built");
    return;
  }
  game.gameManager->StartGameplay(1.0f);
  // Past the camera flight, so a stage is running.
  for (int i = 0; i < 150; ++i)
    game.scene->Step();
  if (game.gameManager->CurrentGameState() != GameState::Gameplay)
  {
    state.SkipWithError("the level did not start");
    return;
  }
  for (auto _ : state)
    game.scene->Step();
  engine::Log::SetSink({});
}
BENCHMARK(BM_SpineFrameDuringLevel);
} // namespace

BENCHMARK_MAIN();
