/*
 * Drives the sewing stage inside a full StageScene and checks which of its two sub-stages, needle
 * or staples, does the work. The choice is made while the stage is prepared: a way named by the
 * level wins, otherwise the game data's number decides, and a number that names no way means the
 * needle. Each test therefore sets the options or the level before Prepare, then starts the stage
 * and steps frames until tool and wound have settled. The last test runs the sewing and the
 * cutting stage on a gameplay that has no wound.
 */
#include "game/stages/SewWoundGameplayStage.h"

#include "engine/core/Log.h"
#include "game/stages/StageTestScene.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace
{

TEST(SewWoundGameplayStageTest, TheGameDataPicksTheSubStageOnceAtInitialize)
{
  for (int type : {0, 1})
  {
    stage_test::StageSceneOptions options;
    options.sewWoundType = type;
    options.wound.isOpenStart = true;
    stage_test::StageScene world(options);
    SewWoundGameplayStage& stage = *world.sewWound;
    world.Prepare(stage);
    world.gameData->sewWoundType = 1 - type; // read once: later changes wait for the next run
    world.Start(stage);
    world.Step(100);
    EXPECT_EQ(static_cast<int>(stage.GetSewWoundType()), type);
    AutoSewWithSpline& sew = *stage.autoSewWithSpline;
    StapleTypeStitch& staple = *stage.stapleTypeStitch;
    // The two pointers have different types, so one is cast to the shared base to give the
    // conditional a common type.
    EXPECT_EQ(stage.ActiveSubStage(), type == 0 ? static_cast<SewSubStage*>(&sew) : &staple);
    // Only the chosen one runs: the needle comes out for the needle, the wound's general shape
    // closes for the staples.
    EXPECT_EQ(sew.needleParent->activeSelf(), type == 0);
    EXPECT_EQ(sew.IsActiveInput(), type == 0);
    EXPECT_EQ(staple.IsActive(), type == 1);
    // 1 is fully open and 0 closed: the needle starts on the open wound, while the staples need
    // its general shape closed first.
    EXPECT_FLOAT_EQ(world.wound->GeneralBlendShapePercentage(), type == 0 ? 1.0f : 0.0f);
    stage.StopGameplayStage();
    EXPECT_FALSE(staple.IsActive());
  }
}

// A level may name its own way of sewing over the game data's; the next level without one goes
// back to the game data's, and the staples of the stapled level go with it.
TEST(SewWoundGameplayStageTest, ALevelThatNamesItsWayIsSewnThatWayUntilTheNextLevel)
{
  stage_test::StageSceneOptions options;
  options.sewWoundType = 0;
  options.wound.isOpenStart = true;
  stage_test::StageScene world(options);
  SewWoundGameplayStage& stage = *world.sewWound;
  StapleTypeStitch& staple = *stage.stapleTypeStitch;
  AutoSewWithSpline& sew = *stage.autoSewWithSpline;
  std::vector<float> progress;
  engine::Connection c = stage.OnProgressChanged.Subscribe([&](float p) { progress.push_back(p); });

  world.level->sewWoundType = SewWoundType::StapleTypeStitch;
  world.Prepare(stage);
  // The choice already stands after Prepare, before the stage is started, and overrides the 0 in
  // the game data.
  EXPECT_EQ(stage.GetSewWoundType(), SewWoundType::StapleTypeStitch);
  EXPECT_EQ(stage.ActiveSubStage(), &staple);
  world.Start(stage);
  world.Step(50); // the wound settles
  EXPECT_FALSE(sew.needleParent->activeSelf());
  const engine::Vec3 joint = world.wound->BlendShapeJoints()[1]->transform().position();
  // The swipe runs from 0.03 on one side of the joint to 0.03 on the other, so it crosses the
  // wound line at the joint itself and earns exactly one staple.
  const engine::Vec3 across = world.wound->transform().forward() * 0.03f;
  world.touches->Drag(world.ScreenOf(joint + across), world.ScreenOf(joint - across), 8);
  world.PlayTouches();
  world.Step(20);
  EXPECT_EQ(staple.staplePartParent->childCount(), 1u);
  EXPECT_FALSE(progress.empty()) << "the staples' progress reaches the stage";
  stage.StopGameplayStage();

  // Only the level and gameplay steps are repeated below, so the return to the needle has to come
  // from the game data's type that the stage took earlier.
  world.level->sewWoundType.reset();
  stage.InitializeForLevelStart(*world.level);
  stage.InitializeForGameplayStart(world.level->gameplays.front());
  world.Step();
  EXPECT_EQ(stage.GetSewWoundType(), SewWoundType::AutoSewWithSpline);
  EXPECT_EQ(staple.staplePartParent->childCount(), 0u) << "the last level's staples are gone";
  // The sub-stage that is not chosen must let go of the last level's wound as well as its staples.
  EXPECT_EQ(staple.GetWound(), nullptr);
  // The staples' reports from the first level would otherwise spoil the check that the needle has
  // reported nothing.
  progress.clear();
  world.Start(stage);
  world.Step(120); // the yarn is laid
  EXPECT_TRUE(sew.needleParent->activeSelf());
  EXPECT_TRUE(sew.IsActiveInput());
  EXPECT_TRUE(progress.empty()) << "nothing sewn yet";
}

// The tool selector and the stage bar read the stage's tool: the staples while stapling.
TEST(SewWoundGameplayStageTest, TheToolNamesTheWayInUseLevelByLevel)
{
  stage_test::StageSceneOptions options;
  options.sewWoundType = 0;
  options.wound.isOpenStart = true;
  stage_test::StageScene world(options);
  SewWoundGameplayStage& stage = *world.sewWound;
  stage.toolData = {"Needle", "ToolIconNeedle", "ToolIconNeedleActivated"};
  stage.stapleTypeStitch->settings.toolData = {"Staples", "ToolIconStaples", "ToolIconStaplesActivated"};
  // The middle round has an empty optional and so falls back to the game data's 0, the needle. It
  // follows a staples round, which shows that the stage restores the needle's tool after replacing
  // it. The explicit optionals give all three pairs one type, which the braced list needs.
  for (const auto& [way, name] :
       {std::pair{std::optional(SewWoundType::StapleTypeStitch), "Staples"},
        std::pair{std::optional<SewWoundType>(), "Needle"},
        std::pair{std::optional(SewWoundType::StapleTypeStitch), "Staples"}})
  {
    world.level->sewWoundType = way;
    world.Prepare(stage);
    EXPECT_EQ(stage.toolData.toolName, name);
  }
  // Staples without a tool of their own keep the needle's.
  stage.stapleTypeStitch->settings.toolData = {};
  // The loop ended on the staples' tool, so a needle round comes first. The switch to staples with
  // an empty tool must then leave the needle's icon in place.
  world.level->sewWoundType.reset();
  world.Prepare(stage);
  world.level->sewWoundType = SewWoundType::StapleTypeStitch;
  world.Prepare(stage);
  EXPECT_EQ(stage.toolData.toolIcon, "ToolIconNeedle");
}

TEST(SewWoundGameplayStageTest, AnUnknownTypeFallsBackToTheNeedleWithAMessage)
{
  // The capture has to exist before Prepare, where the unknown number is noticed and reported.
  engine::LogCapture log;
  stage_test::StageSceneOptions options;
  options.sewWoundType = 7;
  stage_test::StageScene world(options);
  world.Prepare(*world.sewWound);
  EXPECT_EQ(world.sewWound->GetSewWoundType(), SewWoundType::AutoSewWithSpline);
  EXPECT_TRUE(log.Contains("sewWoundType 7 names no way of sewing"));
}

TEST(SewWoundGameplayStageTest, AGameplayWithoutAWoundIsToleratedByEveryStage)
{
  stage_test::StageScene world;
  const Gameplay empty;
  // Both stages and both kinds of report share this counter, so a single zero at the end covers
  // them all.
  int reports = 0;
  engine::Connections connections;
  for (BaseGameplayStage* stage : {static_cast<BaseGameplayStage*>(world.sewWound),
                                   static_cast<BaseGameplayStage*>(world.lanceCut)})
  {
    connections += stage->OnProgressChanged.Subscribe([&](float) { ++reports; });
    connections += stage->OnStageFinished.Subscribe([&](BaseGameplayStage&) { ++reports; });
    // The usual start sequence is spelled out here so that the empty gameplay can be handed over
    // in place of the level's own.
    stage->Initialize(nullptr, world.gameData.get());
    stage->InitializeForLevelStart(*world.level);
    stage->InitializeForGameplayStart(empty);
    stage->StartGameplayStage(true);
  }
  // A touch and a further 60 frames give both stages the chance to act on the wound they do not
  // have.
  world.touches->Drag({300, 600}, {400, 700}, 20);
  world.PlayTouches();
  world.Step(60);
  // Neither places a tool, sews or cuts anything, nor finishes; both stop cleanly.
  EXPECT_FALSE(world.lanceCut->IsPlaced());
  EXPECT_FALSE(world.sewWound->IsPlaced());
  EXPECT_FALSE(world.sewWound->autoSewWithSpline->needleParent->activeSelf());
  EXPECT_EQ(world.sewWound->stapleTypeStitch->staplePartParent->childCount(), 0u);
  EXPECT_EQ(reports, 0);
  world.sewWound->StopGameplayStage();
  world.lanceCut->StopGameplayStage();
  world.Step();
  EXPECT_FALSE(world.sewWound->IsActive());
}

} // namespace
