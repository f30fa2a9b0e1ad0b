#include "content/InfectionBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "game/stages/Infection.h"

#include <gtest/gtest.h>

// A blob shrinks as the suck draws it in, from its rest size at the suck's start to a fifth at
// its end, and is back at rest when it is not being sucked.
TEST(InfectionBuilderTest, ABlobShrinksWhileItIsSucked)
{
  engine::Scene scene;
  content::InfectionDefinition definition;
  definition.size = 0.02f;
  definition.positions = {{0.0f, 0.0f}};
  constexpr float kSuck = 1.0f;
  engine::Object& group = content::BuildInfections(
      scene, nullptr, definition, 0, content::MakeInfectionAnimatorController(2.0f, kSuck), kSuck,
      content::FlatSkin());
  scene.Step();
  ASSERT_EQ(group.children().size(), 1u);
  engine::Object& blob = *group.children().front();
  const engine::Vec3 rest = blob.transform().localScale();
  EXPECT_NEAR(rest.y, 0.6f, 1e-5f) << "a flat bump";
  engine::Object& tip = scene.CreateObject("Tip");
  blob.GetComponent<Infection>()->StartSuckAnimation(tip);
  float last = rest.x;
  for (int frame = 0; frame < 50; ++frame) // 50 of 60 frames of the suck
  {
    scene.Step();
    const float now = blob.transform().localScale().x;
    EXPECT_LE(now, last + 1e-6f) << frame;
    last = now;
  }
  EXPECT_LT(last, rest.x * 0.45f);
  EXPECT_GT(last, rest.x * content::InfectionShrink::kSmallest - 1e-5f);
  EXPECT_NEAR(blob.transform().localScale().y / blob.transform().localScale().x, 0.6f, 1e-4f)
      << "keeps its shape";
}
