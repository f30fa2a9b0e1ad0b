/*
 * Steps a Scene by hand and checks when its coroutines resume and when they end. Runner's routines
 * write to a log or a counter, which the tests compare after each step. StartRoutine runs the body
 * at once up to its first co_await; later parts run inside scene steps.
 */
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
class Runner : public Component
{
public:
  std::vector<std::string> log;
  int stepsDone = 0;

  Routine Waits()
  {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame");
    co_await WaitForSeconds{1.0f};
    log.push_back("scaled");
    co_await WaitForSecondsRealtime{1.0f};
    log.push_back("real");
    co_await Child();
    log.push_back("after-child");
  }
  Routine Child()
  {
    log.push_back("child");
    co_await NextFrame{};
    log.push_back("child-end");
  }
  Routine Forever()
  {
    while (true)
    {
      ++stepsDone;
      co_await NextFrame{};
    }
  }
};
} // namespace

TEST(RoutineTest, WaitsOnScaledAndRealClocks)
{
  Scene scene;
  auto& r = scene.CreateObject("r").AddComponent<Runner>();
  scene.Step();
  scene.time().SetTimeScale(0.5f);
  r.StartRoutine(r.Waits());
  EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
  scene.Step();
  EXPECT_EQ(r.log.back(), "frame");
  // 1 s of scaled time at scale 0.5 takes 2 s of frames.
  scene.StepSeconds(1.5f);
  EXPECT_EQ(r.log.back(), "frame");
  scene.StepSeconds(0.6f);
  EXPECT_EQ(r.log.back(), "scaled");
  int frames = 0;
  // The real wait began during the 0.6 s above, so a little under a second is left. The cap of 120
  // ends the loop if the wait never does.
  while (r.log.back() != "child" && frames < 120)
  {
    scene.Step();
    ++frames;
  }
  EXPECT_EQ(r.log[r.log.size() - 2], "real"); // the child starts in the step the wait ends
  EXPECT_GE(frames, 55);
  scene.Step();
  EXPECT_EQ(r.log.back(), "after-child");
  EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(RoutineTest, StopsWithItsOwner)
{
  Scene scene;
  Object& o = scene.CreateObject("r");
  auto& r = o.AddComponent<Runner>();
  scene.Step();
  RoutineHandle h = r.StartRoutine(r.Forever());
  scene.StepFrames(3);
  // One pass inside StartRoutine plus one for each of the three frames.
  EXPECT_EQ(r.stepsDone, 4);
  o.SetActive(false);
  // Deactivating ends the routine without a step, whereas Destroy below is deferred and needs one.
  EXPECT_FALSE(h);
  o.SetActive(true);
  RoutineHandle h2 = r.StartRoutine(r.Forever());
  EXPECT_TRUE(h2);
  o.Destroy();
  scene.Step();
  EXPECT_FALSE(h2);
  EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(RoutineTest, StopRoutineByHandle)
{
  Scene scene;
  auto& r = scene.CreateObject("r").AddComponent<Runner>();
  scene.Step();
  auto h = r.StartRoutine(r.Forever());
  r.StopRoutine(h);
  scene.StepFrames(2);
  EXPECT_EQ(r.stepsDone, 1);
}
