/*
 * Drives a stage through its progress, start, stop and tool placement calls and checks what it
 * reports and where the tool ends up. SetUp builds a scene with one stage and one hidden tool, and
 * both signals write to a single list, so the progress tests can compare values and order
 * together. The placement tests step the scene by parts of the tween's duration and then look at
 * the tool's position and the placed flag.
 */
#include "game/core/BaseGameplayStage.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/Level.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// A stage whose protected operations the tests drive.
class ProbeStage : public BaseGameplayStage
{
public:
  void InitializeForLevelStart(Level&) override {}
  void InitializeForGameplayStart(const Gameplay&) override {}
  using BaseGameplayStage::FinishGameplayStage;
  using BaseGameplayStage::IncreaseProgress;
  std::vector<std::string> calls;

protected:
  // The label records the flag as the hook sees it: "start(active)" means it was set before the
  // call, a bare "stop" that it was already cleared.
  void OnStartGameplayStage() override { calls.push_back(IsActive() ? "start(active)" : "start"); }
  void OnStopGameplayStage() override { calls.push_back(IsActive() ? "stop(active)" : "stop"); }
};

class BaseGameplayStageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    stage = &scene.CreateObject("Stage").AddComponent<ProbeStage>();
    tool = &scene.CreateObject("Tool");
    tool->SetActive(false);
    scene.AwakePending();
    progress = stage->OnProgressChanged.Subscribe([this](float p) { events.push_back(p); });
    // -1 stands for the finish signal. Clamped progress stays within 0 to 1, so the two cannot be
    // confused.
    finished =
        stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { events.push_back(-1.0f); });
  }
  engine::Scene scene;
  ProbeStage* stage = nullptr;
  engine::Object* tool = nullptr;
  std::vector<float> events;
  engine::Connection progress;
  engine::Connection finished;
};
} // namespace

TEST_F(BaseGameplayStageTest, ProgressIsClamped)
{
  stage->IncreaseProgress(1.7f);
  stage->IncreaseProgress(-0.2f);
  stage->IncreaseProgress(0.4f);
  EXPECT_EQ(events, (std::vector<float>{1.0f, 0.0f, 0.4f}));
}

TEST_F(BaseGameplayStageTest, FinishReportsFullProgressFirst)
{
  stage->FinishGameplayStage();
  EXPECT_EQ(events, (std::vector<float>{1.0f, -1.0f}));
}

TEST_F(BaseGameplayStageTest, AStageThatReportedItsFullProgressIsNotReportedCompleteTwice)
{
  // The gameplay panel counts each report of 1 as a stage done.
  stage->StartGameplayStage(true);
  stage->IncreaseProgress(0.5f);
  stage->IncreaseProgress(1.0f);
  // The 1 was already reported above, so this adds the finish alone.
  stage->FinishGameplayStage();
  EXPECT_EQ(events, (std::vector<float>{0.5f, 1.0f, -1.0f}));

  events.clear();
  stage->StartGameplayStage(true);
  stage->IncreaseProgress(1.0f);
  stage->IncreaseProgress(0.8f);
  stage->FinishGameplayStage();
  EXPECT_EQ(events, (std::vector<float>{1.0f, 0.8f, 1.0f, -1.0f}))
      << "progress that fell back below 1 is completed by the finish";

  events.clear();
  stage->StartGameplayStage(true);
  stage->FinishGameplayStage();
  EXPECT_EQ(events, (std::vector<float>{1.0f, -1.0f})) << "a new run reports its own completion";
}

TEST_F(BaseGameplayStageTest, StartAndStopSetTheFlagsBeforeTheHooks)
{
  // Moves the clock on first, so that a start time left at zero would fail the check below.
  scene.StepFrames(3);
  stage->StartGameplayStage(true);
  EXPECT_TRUE(stage->IsActive());
  EXPECT_FALSE(stage->IsPlaced());
  EXPECT_TRUE(stage->IsCorrectRequriedStage());
  EXPECT_FLOAT_EQ(stage->StageStartTime(), scene.time().time());
  stage->StopGameplayStage();
  EXPECT_FALSE(stage->IsActive());
  EXPECT_EQ(stage->calls, (std::vector<std::string>{"start(active)", "stop"}));
}

TEST_F(BaseGameplayStageTest, PlaceToolMovesTheToolAndThenPlaces)
{
  stage->StartGameplayStage(true);
  stage->PlaceTool(*tool, {0, 2, 0}, 0.5f);
  EXPECT_TRUE(tool->activeSelf());
  scene.StepSeconds(0.25f);
  EXPECT_FALSE(stage->IsPlaced());
  // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, so the tool is near 1.5; linear motion would
  // only be at 1.
  EXPECT_GT(tool->transform().position().y, 1.0f) << "OutQuad is past half way at half time";
  scene.StepSeconds(0.3f);
  EXPECT_TRUE(stage->IsPlaced());
  EXPECT_FLOAT_EQ(tool->transform().position().y, 2.0f);
}

TEST_F(BaseGameplayStageTest, StopDuringPlacementKillsIt)
{
  stage->StartGameplayStage(true);
  stage->PlaceTool(*tool, {0, 2, 0}, 0.5f);
  scene.StepSeconds(0.2f);
  stage->StopGameplayStage();
  // Runs well past the 0.5 s of the move. The stop came at 0.4 of it, near y = 0.64 * 2 = 1.28, so
  // a y of 2 would mean the tween lived on.
  scene.StepSeconds(1.0f);
  EXPECT_FALSE(stage->IsPlaced());
  EXPECT_LT(tool->transform().position().y, 2.0f);
}

TEST_F(BaseGameplayStageTest, ASecondPlacementReplacesTheFirst)
{
  stage->StartGameplayStage(true);
  stage->PlaceTool(*tool, {0, 2, 0}, 0.2f);
  // No step lies between the two calls, so the tool still stands at its start. A surviving first
  // tween would lift y towards 2, which the last check would catch.
  stage->PlaceTool(*tool, {3, 0, 0}, 1.0f);
  scene.StepSeconds(0.5f);
  EXPECT_FALSE(stage->IsPlaced()) << "the first tween would have finished by now";
  scene.StepSeconds(0.55f);
  EXPECT_TRUE(stage->IsPlaced());
  EXPECT_FLOAT_EQ(tool->transform().position().x, 3.0f);
  EXPECT_FLOAT_EQ(tool->transform().position().y, 0.0f);
}
