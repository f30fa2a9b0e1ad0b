#include "game/stages/GlassPickingGameplayStage.h"

#include "game/stages/PickingTestScene.h"

#include <gtest/gtest.h>

namespace
{

// What a started stage shows of the way it picks: the pliers are placed only with the tool.
bool PliersShown(const stage_test::PickingScene& world)
{
  return world.tool->plierParent->activeSelf();
}

TEST(GlassPickingGameplayStageTest, TheWayChosenAtInitializeHoldsWhenTheGameDataChangesLater)
{
  for (ObjectPickType chosen : {ObjectPickType::WithHand, ObjectPickType::WithTool})
  {
    SCOPED_TRACE(static_cast<int>(chosen));
    stage_test::PickingSceneOptions options;
    options.objectPickType = chosen;
    stage_test::PickingScene world(options);
    world.stage->Initialize(world.gameCamera, world.gameData.get());
    world.gameData->objectPickType =
        chosen == ObjectPickType::WithTool ? 0 : 1; // a remote value arriving later
    world.stage->InitializeForLevelStart(*world.level);
    world.stage->InitializeForGameplayStart(world.level->gameplays.front());
    world.Start(*world.stage);
    world.Step(2);
    EXPECT_EQ(world.stage->GetObjectPickType(), chosen);
    EXPECT_EQ(PliersShown(world), chosen == ObjectPickType::WithTool);
  }
}

TEST(GlassPickingGameplayStageTest, ALevelsOwnWayHoldsForThatLevelOnly)
{
  const stage_test::PickingSceneOptions options;
  stage_test::PickingScene world(options);
  world.stage->Initialize(world.gameCamera, world.gameData.get()); // the game data's: tool
  world.level->objectPickType = ObjectPickType::WithHand;
  world.stage->InitializeForLevelStart(*world.level);
  EXPECT_EQ(world.stage->GetObjectPickType(), ObjectPickType::WithHand);
  EXPECT_EQ(world.stage->ActivePicking(), world.hand);
  // By hand the pliers keep the size they had: nothing is passed at level start.
  EXPECT_EQ(world.tool->plierParent->transform().localScale(), engine::Vec3(1.0f));

  world.level->objectPickType.reset();
  world.stage->InitializeForLevelStart(*world.level);
  EXPECT_EQ(world.stage->GetObjectPickType(), ObjectPickType::WithTool);
  EXPECT_EQ(world.stage->ActivePicking(), world.tool);
  EXPECT_FLOAT_EQ(world.tool->plierParent->transform().localScale().x,
                  world.level->cameraDistance * 1.7f);
}

// The tool the selector shows is the way in use: the hand's own by hand, the pliers with them.
TEST(GlassPickingGameplayStageTest, TheToolShownIsTheHandByHandAndThePliersWithThem)
{
  const stage_test::PickingSceneOptions options;
  stage_test::PickingScene world(options);
  const std::string pliers = world.stage->toolData.toolName;
  world.stage->Initialize(world.gameCamera, world.gameData.get());
  ASSERT_FALSE(world.hand->settings.toolData.toolName.empty());
  for (ObjectPickType way :
       {ObjectPickType::WithHand, ObjectPickType::WithTool, ObjectPickType::WithHand})
  {
    world.level->objectPickType = way;
    world.stage->InitializeForLevelStart(*world.level);
    EXPECT_EQ(world.stage->toolData.toolName,
              way == ObjectPickType::WithHand ? world.hand->settings.toolData.toolName : pliers);
  }
  EXPECT_NE(world.hand->settings.toolData.toolName, pliers);
}

} // namespace
