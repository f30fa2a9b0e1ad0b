/*
 * Drives a single touch source with a button state and a position, and checks the phases it
 * reports for finger 0. Successive Poll calls step through what was fed in, so the order of
 * SetPointer, Cancel and Poll is itself under test.
 */
#include "engine/input/PointerTouchSource.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PointerTouchSourceTest, TheButtonDrivesFingerZero)
{
  PointerTouchSource p;
  p.SetPointer(false, {3, 3}); // hovering is no touch
  EXPECT_TRUE(p.Poll().empty());

  p.SetPointer(true, {10, 10});
  auto t = p.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);

  p.SetPointer(true, {15, 10});
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Moved);
  p.SetPointer(true, {15, 10});
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Stationary); // no news: the button is still down

  p.SetPointer(false, {15, 12});
  t = p.Poll();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[0].position, Vec2(15, 12));
  EXPECT_TRUE(p.Poll().empty());
}

TEST(PointerTouchSourceTest, AClickShorterThanAFrameIsStillATap)
{
  PointerTouchSource p;
  // Press and release both arrive before the first poll, so the source has to remember them and
  // spread them over two polls.
  p.SetPointer(true, {10, 10});
  p.SetPointer(false, {10, 10});
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Began);
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(p.Poll().empty());
}

TEST(PointerTouchSourceTest, LosingThePointerCancelsTheTouch)
{
  PointerTouchSource p;
  p.SetPointer(true, {10, 10});
  // This poll uses up Began, leaving Canceled as the next phase to report.
  p.Poll();
  p.Cancel();
  EXPECT_FALSE(p.IsDown());
  EXPECT_EQ(p.Poll().at(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(p.Poll().empty());
}
