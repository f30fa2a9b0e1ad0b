// One headless frame of the game while a bone stage runs (level 6: the bone swap, level 7: the
// bone repair), the real stages built from the shipped content: with no finger on the screen,
// and with a finger dragging a broken piece round in a circle (the drag step follows it, the
// touch ray casts run every frame).

#include "app/bot/StageBot.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"
#include "game/core/PreferenceService.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneRepair.h"
#include "game/stages/BoneSwap.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace
{
// The built-in play order puts level 6 at index 20 and level 7 at 21.
std::string SaveAt(int levelIndex)
{
  return R"({"currentLevelId":-999,"playedLevelCount":0,"currency":500,"lastPlayedLevelIndex":0,)"
         R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
         R"("fakeUnitStageIndex":0,"currentLevelIndex":)" +
         std::to_string(levelIndex) +
         R"(,"isFirstSetRemoteValues":false,"playedLevelIds":[],"hospitalFloorUpgrades":[]})";
}

template <class Stage> void BM_BoneStageFrame(benchmark::State& state)
{
  const int levelIndex = std::is_same_v<Stage, BoneSwap> ? 20 : 21;
  const bool dragging = state.range(0) != 0;
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  if (!game.ok())
  {
    state.SkipWithError("the game scene could not be built");
    return;
  }
  game.scene->System<PreferenceService>().Store().SetString("SaveData", SaveAt(levelIndex));
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
    game.scene->Step();
  game.gameManager->StartGameplay(1.0f);
  for (int i = 0; i < 200; ++i) // the camera's flight and the tray's entry
    game.scene->Step();
  const Stage* stage = game.Find<Stage>();
  if (!stage || !stage->IsActive() || !stage->IsCameraMoveEnded() || stage->IsTrayMoving())
  {
    state.SkipWithError("the bone stage is not running");
    return;
  }
  const engine::Camera& camera = *game.gameCamera->Camera();
  const auto screenOf = [&camera](const engine::Vec3& world)
  {
    const engine::Vec3 p = camera.WorldToScreenPoint(world);
    return engine::Vec2(p.x, p.y);
  };
  const engine::Vec2 centre = screenOf(stage->DirtyBoneFragments().front()->transform().position());
  if (dragging)
  {
    touches.Press(centre);
    game.scene->StepFrames(3);
    if (!stage->IsDragging())
    {
      state.SkipWithError("the finger did not pick a piece up");
      return;
    }
  }
  float angle = 0.0f;
  for (auto _ : state)
  {
    if (dragging)
    {
      angle += 0.05f;
      touches.Move(centre + 60.0f * engine::Vec2(std::cos(angle), std::sin(angle)));
    }
    game.scene->Step();
  }
  if (dragging && !stage->IsDragging())
    state.SkipWithError("the drag ended during the run");
  engine::Log::SetSink({});
}
BENCHMARK_TEMPLATE(BM_BoneStageFrame, BoneSwap)->ArgName("dragging")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_BoneStageFrame, BoneRepair)->ArgName("dragging")->Arg(0)->Arg(1);
} // namespace

BENCHMARK_MAIN();
