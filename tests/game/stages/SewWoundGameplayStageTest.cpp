#include "game/stages/SewWoundGameplayStage.h"

#include "engine/core/Log.h"
#include "game/stages/StageTestScene.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(stage.ActiveSubStage(), type == 0 ? static_cast<SewSubStage*>(&sew) : &staple);
    // Only the chosen one runs: the needle comes out for the needle, the wound's general shape
    // closes for the staples.
    EXPECT_EQ(sew.needleParent->activeSelf(), type == 0);
    EXPECT_EQ(sew.IsActiveInput(), type == 0);
    EXPECT_EQ(staple.IsActive(), type == 1);
    EXPECT_FLOAT_EQ(world.wound->GeneralBlendShapePercentage(), type == 0 ? 1.0f : 0.0f);
    stage.StopGameplayStage();
    EXPECT_FALSE(staple.IsActive());
  }
}

TEST(SewWoundGameplayStageTest, AnUnknownTypeFallsBackToTheNeedleWithAMessage)
{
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
  for (BaseGameplayStage* stage : {static_cast<BaseGameplayStage*>(world.sewWound),
                                   static_cast<BaseGameplayStage*>(world.lanceCut)})
  {
    stage->Initialize(nullptr, world.gameData.get());
    stage->InitializeForLevelStart(*world.level);
    stage->InitializeForGameplayStart(empty);
    stage->StartGameplayStage(true);
  }
  world.touches->Drag({300, 600}, {400, 700}, 20);
  world.PlayTouches();
  world.Step(60);
  EXPECT_FALSE(world.lanceCut->IsPlaced());
}

} // namespace
