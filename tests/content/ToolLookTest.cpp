#include "content/ToolLook.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StageTestScene.h"
#include "game/stages/StaplePart.h"
#include "game/stages/StapleTypeStitch.h"

#include <gtest/gtest.h>

namespace
{
using engine::Vec3;

// A staple drawn from the stage's template spans the two ends its part holds, wherever they are
// and however far apart (down to the shortest staple when they meet): its crown runs from one end
// to the other, its legs stand at the ends, and it follows when the ends move.
TEST(ToolLookTest, AStapleSpansTheEndsOfItsPartAndFollowsThem)
{
  stage_test::StageScene world;
  engine::Object& object =
      world.sewWound->stapleTypeStitch->staplePartTemplate.Instantiate(*world.scene, nullptr);
  world.scene->AwakePending();
  StaplePart& part = *object.GetComponent<StaplePart>();
  const content::StapleLook& look = *object.GetComponent<content::StapleLook>();
  struct Case
  {
    Vec3 first;
    Vec3 second;
  };
  const Vec3 o(0.1f, 1.0f, -0.2f);
  for (const Case& c :
       {Case{o, o + Vec3(0.03f, 0.0f, 0.0f)}, Case{o, o + Vec3(0.0f, 0.0f, -0.05f)},
        Case{o + Vec3(0.02f, 0.0f, 0.02f), o - Vec3(0.02f, 0.0f, 0.02f)}, Case{o, o}})
  {
    part.SetFirstPointPosition(c.first);
    part.SetSecondPointPosition(c.second);
    world.Step(1);
    const float span = std::max(glm::length(c.second - c.first), 0.002f);
    const engine::Bounds crown =
        look.crown->GetComponentInChildren<engine::MeshRenderer>()->bounds();
    const Vec3 size = crown.size();
    EXPECT_NEAR(std::hypot(size.x, size.z), span, 0.15f * span + 0.004f) << "the crown's length";
    if (c.first != c.second)
    {
      EXPECT_NEAR(glm::distance(look.firstLeg->transform().position(), c.first), 0.0f, 1e-4f);
      EXPECT_NEAR(glm::distance(look.secondLeg->transform().position(), c.second), 0.0f, 1e-4f);
    }
  }
}

} // namespace
