#include "game/core/GestureHint.h"

#include "StageTestScene.h"
#include "content/StageRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/Wound.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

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

// The hints that show on the wound lie on its skin, along its axis, wherever the wound turns (not
// in world axes, not in front of the camera), and their hand is drawn in the glove's colour
// upright on the screen. The sewing and the injection hints follow rules of their own (the
// needle, the syringe); the glass picking, with no object in this scene, shows over its tool.
TEST(GestureHintTest, AHintOnTheWoundLiesOnItsSkinAlongItsAxis)
{
  const std::set<std::string> own{"SewWoundGameplayStage", "Injection",
                                  "GlassPickingGameplayStage"};
  for (const content::StageType& type : content::StageTypes())
  {
    if (own.count(type.typeName))
      continue;
    SCOPED_TRACE(type.typeName);
    stage_test::StageSceneOptions options;
    options.woundYaw = 35.0f;
    stage_test::StageScene world(options);
    engine::Scene& scene = *world.scene;
    BaseGameplayStage& stage = type.build(scene, &scene.CreateObject("More"), world.settings);
    scene.AwakePending();
    world.Prepare(stage);
    world.Start(stage, true);
    world.Step(70);
    ASSERT_TRUE(stage.IsHintShown());

    const engine::Transform& hint = stage.HintObject()->transform();
    const Wound& wound = *world.wound;
    const engine::Vec3 centre = wound.transform().position();
    EXPECT_NEAR(hint.position().y, centre.y, 0.005f) << "not on the skin";
    const engine::Vec3 offset = hint.position() - centre;
    EXPECT_LE(std::hypot(offset.x, offset.z), world.options.wound.length * 0.5f + 1e-3f)
        << "off the wound";
    const engine::Vec3 axis = glm::normalize(wound.bottomReferencePoint->transform().position() -
                                             wound.topReferencePoint->transform().position());
    EXPECT_GT(std::abs(glm::dot(hint.right(), axis)), 0.999f) << "its path is not along the wound";

    const GestureHint& gesture = *stage.HintObject()->GetComponent<GestureHint>();
    // Upright on the screen: the fingers (+z) towards the screen's top.
    EXPECT_GT(glm::dot(gesture.hand->transform().forward(), world.gameCamera->transform().up()),
              0.999f);
    for (const auto* part : gesture.hand->GetComponentsInChildren<engine::MeshRenderer>())
    {
      const engine::Color c = part->sharedMaterial()->color;
      EXPECT_GT(c.r + c.g + c.b, 1.0f) << part->object().name() << " is drawn dark";
    }
  }
}

} // namespace
