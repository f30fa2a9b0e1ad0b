/*
 * Feeds scripted touches through the Input system and checks what game code sees in its Update. A
 * ScriptedTouchSource takes Press, Move and Release between steps, and the next step turns them
 * into touch phases. The other tests cover an Input with no source and a source replaced while a
 * finger is down.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedTouchSource.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
// Reads the input in Update, as game code does.
class Reader : public Component
{
public:
  std::vector<int> counts;
  std::vector<TouchPhase> phases;

protected:
  void Update() override
  {
    auto& input = scene().System<Input>();
    counts.push_back(input.touchCount());
    // Index 0 is valid only when there is a touch, so the final empty frame adds a count but no
    // phase.
    if (input.touchCount() > 0)
      phases.push_back(input.GetTouch(0).phase);
  }
};
} // namespace

TEST(InputTest, ComponentsSeeTheTouchesOfTheirFrame)
{
  Scene scene;
  auto& input = scene.System<Input>();
  auto& script = input.UseSource<ScriptedTouchSource>();
  auto& reader = scene.CreateObject("reader").AddComponent<Reader>();
  script.Press({360, 640});
  scene.Step();
  script.Move({380, 600});
  scene.Step();
  scene.Step();
  script.Release();
  scene.Step();
  scene.Step();
  // The released finger is still counted in the frame that reports Ended and is gone one frame
  // later.
  EXPECT_EQ(reader.counts, (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(reader.phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved,
                                                    TouchPhase::Stationary, TouchPhase::Ended}));
  EXPECT_EQ(input.touches().size(), 0u);
}

TEST(InputTest, NoSourceMeansNoTouchesAndABadIndexIsNamed)
{
  Scene scene;
  auto& input = scene.System<Input>();
  scene.Step();
  EXPECT_EQ(input.touchCount(), 0);
  LogCapture log;
  // An index out of range yields a placeholder touch, fingerId -1 and Canceled, and logs the
  // index.
  const Touch& none = input.GetTouch(0);
  EXPECT_EQ(none.fingerId, -1);
  EXPECT_EQ(none.phase, TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains("GetTouch(0) out of range"));
}

TEST(InputTest, SwappingTheSourceCancelsFingersStillDown)
{
  Scene scene;
  auto& input = scene.System<Input>();
  auto& first = input.UseSource<ScriptedTouchSource>();
  first.Press({10, 10});
  scene.Step();
  auto& second = input.UseSource<ScriptedTouchSource>();
  second.Press({50, 50}, 1);
  scene.Step();
  // Finger 0 of the replaced source is reported as Canceled for one frame, beside the new finger
  // 1; the next step drops it.
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  scene.Step();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}
