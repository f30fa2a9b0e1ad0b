/*
 * Queues finger commands on a scripted source and compares the touches that successive polls
 * report with the phases, positions and deltas expected. A poll stands for one frame: commands
 * given between two polls share a frame unless they concern the same finger twice or a wait
 * separates them. Some tests read Poll directly, others collect one finger's phases through a
 * helper, and the last one also counts the log entries for commands that make no sense.
 */
#include "engine/input/ScriptedTouchSource.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
using Phases = std::vector<TouchPhase>;

// The phase of one finger over successive polls (Canceled standing for "not reported").
Phases PhasesOf(ScriptedTouchSource& source, int fingerId, int polls)
{
  // The result has one entry per poll, so an index into it is a frame number counted from the
  // first call.
  Phases out;
  for (int i = 0; i < polls; ++i)
  {
    TouchPhase phase = TouchPhase::Canceled;
    bool seen = false;
    for (const Touch& t : source.Poll())
      if (t.fingerId == fingerId)
      {
        phase = t.phase;
        seen = true;
      }
    out.push_back(seen ? phase : TouchPhase::Canceled);
  }
  return out;
}
} // namespace

TEST(ScriptedTouchSourceTest, PhasesBeganMovedStationaryEnded)
{
  ScriptedTouchSource s;
  s.Press({100, 200});
  auto t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[0].position, Vec2(100, 200));
  EXPECT_EQ(t[0].deltaPosition, Vec2(0));

  s.Move({110, 195});
  t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[0].deltaPosition, Vec2(10, -5));

  t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(t[0].deltaPosition, Vec2(0));

  s.Move({110, 195}); // to where it already is
  EXPECT_EQ(s.Poll().at(0).phase, TouchPhase::Stationary);

  // The release carries a new position, so the last step from x 110 to 120 shows up as the delta
  // of Ended, without a Moved of its own.
  s.Release(Vec2(120, 195), 0);
  t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[0].deltaPosition, Vec2(10, 0));
  EXPECT_FALSE(s.IsDown());

  EXPECT_TRUE(s.Poll().empty());
  EXPECT_TRUE(s.IsIdle());
}

TEST(ScriptedTouchSourceTest, PressAndReleaseTogetherMakeAOneFrameTap)
{
  ScriptedTouchSource s;
  s.Press({5, 5});
  s.Release();
  s.Press({7, 7}); // the same finger again: after the end has been reported
  EXPECT_EQ(PhasesOf(s, 0, 5), (Phases{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                       TouchPhase::Stationary, TouchPhase::Stationary}));
}

TEST(ScriptedTouchSourceTest, CancelIsReportedOnceThenTheFingerIsGone)
{
  ScriptedTouchSource s;
  s.Press({5, 5});
  s.Poll();
  s.Cancel();
  auto t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(s.Poll().empty());
}

TEST(ScriptedTouchSourceTest, TwoFingersKeepTheirOwnPhases)
{
  ScriptedTouchSource s;
  s.Press({10, 10}, 0);
  s.Poll();
  s.Press({300, 300}, 1);
  // The move of finger 0 and the press of finger 1 fall into the same poll, and the touches are
  // expected in order of finger id.
  s.Move({20, 10}, 0);
  auto t = s.Poll();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[1].fingerId, 1);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);

  s.Release(0);
  t = s.Poll();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, TouchPhase::Stationary);

  t = s.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 1);
  EXPECT_TRUE(s.IsDown(1));
  EXPECT_FALSE(s.IsDown(0));
}

TEST(ScriptedTouchSourceTest, DragMovesInEqualStepsOverItsFrames)
{
  ScriptedTouchSource s;
  s.Drag({0, 0}, {40, 80}, 4);
  std::vector<Touch> seen;
  // The loop ends only if the drag lifts its own finger; no Release is given here.
  while (!s.IsIdle())
    for (const Touch& t : s.Poll())
      seen.push_back(t);
  ASSERT_EQ(seen.size(), 6u); // Began, 4 x Moved, Ended
  EXPECT_EQ(seen[0].phase, TouchPhase::Began);
  for (int i = 1; i <= 4; ++i)
  {
    EXPECT_EQ(seen[i].phase, TouchPhase::Moved) << i;
    EXPECT_EQ(seen[i].deltaPosition, Vec2(10, 20)) << i;
  }
  EXPECT_EQ(seen[5].phase, TouchPhase::Ended);
  EXPECT_EQ(seen[5].position, Vec2(40, 80));
  EXPECT_TRUE(s.Poll().empty());
}

TEST(ScriptedTouchSourceTest, WaitPutsLaterCommandsFurtherOn)
{
  ScriptedTouchSource s;
  s.Tap({1, 1});
  // The wait counts from the start of the script, not from the end of the first tap: that tap
  // takes polls 0 and 1, and finger 1 begins at poll 3 and ends at poll 4.
  s.Wait(3);
  s.Tap({2, 2}, 1);
  EXPECT_EQ(PhasesOf(s, 1, 5),
            (Phases{TouchPhase::Canceled, TouchPhase::Canceled, TouchPhase::Canceled,
                    TouchPhase::Began, TouchPhase::Ended}));
}

TEST(ScriptedTouchSourceTest, ImpossibleCommandsAreNamedAndSkipped)
{
  LogCapture log;
  ScriptedTouchSource s;
  // Three log entries are expected: moving finger 3 and releasing finger 4, neither of which is
  // down, and pressing finger 0 a second time while it is held.
  s.Move({1, 1}, 3);
  s.Release(4);
  s.Press({1, 1});
  s.Poll();
  s.Press({2, 2});
  auto t = s.Poll();
  EXPECT_EQ(log.Count("ScriptedTouchSource"), 3u);
  EXPECT_TRUE(log.Contains("(finger 3)"));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved); // the second press is taken as a move
}
