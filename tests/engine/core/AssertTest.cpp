#include "engine/core/Assert.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace
{
// Steps its own scene from inside its update: a misuse the scene refuses.
class SteppingFromAHook : public engine::Component
{
protected:
  void Update() override { scene().Step(); }
};

void StepASceneFromAHook()
{
  engine::Scene scene(1);
  scene.CreateObject("Hook").AddComponent<SteppingFromAHook>();
  scene.Step();
}

// Stepping the scene from a hook stops a debug or sanitizer build naming the misuse; a release
// build logs the same words and refuses the inner step.
TEST(AssertTest, SteppingTheSceneFromAHookIsAProgrammerErrorNamedAsSuch)
{
  if constexpr (engine::kAssertsAreFatal)
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(StepASceneFromAHook(), "Programmer error: Scene::Step refused: a frame is already "
                                        "running \\(Step called from a hook\\)");
  }
  else
  {
    engine::LogCapture log;
    StepASceneFromAHook();
    EXPECT_EQ(log.Count("Programmer error: Scene::Step refused"), 1u);
  }
}

TEST(AssertTest, AHeldConditionIsTrueAndSaysNothing)
{
  engine::LogCapture log;
  EXPECT_TRUE(STITCHWORKS_ASSERT(1 + 1 == 2, "arithmetic"));
  EXPECT_EQ(log.Count("Programmer error"), 0u);
}

} // namespace
