#include "game/core/GestureHint.h"

#include "StageTestScene.h"
#include "content/StageRegistry.h"

#include <gtest/gtest.h>

namespace
{

// Every registered stage type shows its gesture hint at a start where it is the tool the gameplay
// asks for, hides it at the first touch, and never shows it at a start where it is not; its hand
// moves while it shows.
TEST(GestureHintTest, EveryStageTypeShowsItsHintAtACorrectStartUntilTheFirstTouch)
{
  for (const content::StageType& type : content::StageTypes())
  {
    SCOPED_TRACE(type.typeName);
    for (const bool correct : {true, false})
    {
      SCOPED_TRACE(correct ? "correct start" : "wrong start");
      stage_test::StageScene world;
      engine::Scene& scene = *world.scene;
      BaseGameplayStage& stage = type.build(scene, &scene.CreateObject("More"), world.settings);
      scene.AwakePending();
      world.Prepare(stage);
      ASSERT_NE(stage.HintObject(), nullptr);
      world.Start(stage, correct);
      world.Step(70); // the tool's placement, if any, is over
      EXPECT_EQ(stage.IsHintShown(), correct);
      if (!correct)
        continue;

      const GestureHint* hint = stage.HintObject()->GetComponent<GestureHint>();
      ASSERT_NE(hint, nullptr);
      ASSERT_TRUE(hint->hand);
      const engine::Vec3 before = hint->hand->transform().localPosition();
      world.Step(20);
      EXPECT_NE(hint->hand->transform().localPosition(), before) << "the hand does not move";

      world.touches->Press(world.ScreenOf(world.WoundPoint(0.0f, 0.0f)));
      world.Step(3);
      EXPECT_FALSE(stage.IsHintShown()) << "still shown after the first touch";
      world.touches->Release(world.ScreenOf(world.WoundPoint(0.0f, 0.0f)), 0);
      world.Step(3);
      EXPECT_FALSE(stage.IsHintShown()) << "back after the touch ended";
    }
  }
}

} // namespace
