/*
 * Drags a finger across the screen and checks how far the syringe's plunger follows. The direction
 * is written into the gameplay data before the stage is prepared, then a straight drag from the
 * wound is played and the plunger's local height is read together with the fixture's progress and
 * finish reports. Preparing a gameplay draws the plunger out, while stopping and starting again
 * within it does not.
 */
#include "game/stages/Injection.h"

#include "game/stages/SkinStageFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
using engine::Vec2;
using engine::Vec3;

constexpr std::array<SyringeDirection, 4> kDirections{
    SyringeDirection::LeftToRight, SyringeDirection::RightToLeft, SyringeDirection::TopToBottom,
    SyringeDirection::BottomToTop};

// Unit step on a screen whose y grows upwards, hence -1 for top to bottom. The return after the
// switch serves values outside the enumeration.
Vec2 ScreenStep(SyringeDirection direction)
{
  switch (direction)
  {
  case SyringeDirection::LeftToRight:
    return {1.0f, 0.0f};
  case SyringeDirection::RightToLeft:
    return {-1.0f, 0.0f};
  case SyringeDirection::TopToBottom:
    return {0.0f, -1.0f};
  case SyringeDirection::BottomToTop:
    return {0.0f, 1.0f};
  }
  return {0.0f, 0.0f};
}

class InjectionTest : public stage_test::SkinStageFixture
{
protected:
  // Local height of the plunger: 1 is fully drawn out, and about 0 is pushed home.
  float Plunger() const { return injection->syringePusher->transform().localPosition().y; }
  // A drag of `frames` frames, `pixels` a frame, from the wound.
  void Drag(Vec2 step, int frames, float pixels = 3.0f)
  {
    // The end point is step × pixels × frames away: 60 frames at the default 3 pixels make 180
    // pixels, 5 frames make 15.
    const Vec2 from = world->ScreenOf(world->wound->transform().position());
    DragThrough(from, {from + step * (pixels * static_cast<float>(frames))}, frames, 0);
    world->PlayTouches();
  }
};
} // namespace

TEST_F(InjectionTest, OnlyADragInTheSyringeDirectionPushesThePlungerHome)
{
  // Runs all 16 pairs of syringe and drag direction, 4 of which match. SetUp comes first in each
  // pair, so a plunger pushed home by one cannot help the next.
  for (SyringeDirection direction : kDirections)
    for (SyringeDirection drag : kDirections)
    {
      SCOPED_TRACE(std::string("syringe ") + ToString(direction) + ", drag " + ToString(drag));
      SetUp();
      TheGameplay().syringeDirection = static_cast<int>(direction);
      StartAndPlace(*injection);
      ASSERT_EQ(injection->GetSyringeDirection(), direction);
      Drag(ScreenStep(drag), 60);
      if (drag == direction)
      {
        EXPECT_LT(std::abs(Plunger()), 0.01f);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // A plunger that jumped home would give just a few reports; more than ten show that it
        // moves gradually.
        EXPECT_GT(progress.size(), 10u) << "progress follows the plunger";
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        EXPECT_FALSE(injection->tutorial->activeSelf()) << "the hint goes at the first touch";
      }
      else
      {
        EXPECT_FLOAT_EQ(Plunger(), 1.0f);
        EXPECT_TRUE(progress.empty());
        EXPECT_EQ(finished, 0);
      }
    }
}

TEST_F(InjectionTest, CheckDirectionTellsHorizontalFromVerticalTiesAndZeroGoingVertical)
{
  struct Case
  {
    Vec3 drag;
    SyringeDirection expected;
  };
  // The larger of |x| and |y| picks the axis and its sign the direction; z is ignored. (-5, 4.9)
  // is horizontal because 5 > 4.9, (3, 3) is a tie and goes vertical, and (0, 0) has no positive
  // y, so it comes out as top to bottom.
  for (const Case& c : {Case{{5.0f, 1.0f, 0.0f}, SyringeDirection::LeftToRight},
                        Case{{-5.0f, 4.9f, 0.0f}, SyringeDirection::RightToLeft},
                        Case{{1.0f, 5.0f, 9.0f}, SyringeDirection::BottomToTop},
                        Case{{0.0f, -2.0f, 0.0f}, SyringeDirection::TopToBottom},
                        Case{{3.0f, 3.0f, 0.0f}, SyringeDirection::BottomToTop},
                        Case{{-3.0f, -3.0f, 0.0f}, SyringeDirection::TopToBottom},
                        Case{{0.0f, 0.0f, 0.0f}, SyringeDirection::TopToBottom}})
    EXPECT_EQ(Injection::CheckDirection(c.drag), c.expected)
        << c.drag.x << ", " << c.drag.y << ", " << c.drag.z;
}

// CheckDirection answers TopToBottom for a zero drag, so this is the syringe for which a finger at
// rest could pass as a matching drag.
TEST_F(InjectionTest, AStillFingerOnATopToBottomSyringeMovesNothing)
{
  TheGameplay().syringeDirection = static_cast<int>(SyringeDirection::TopToBottom);
  StartAndPlace(*injection);
  Drag(Vec2(0.0f), 60, 0.0f);
  EXPECT_FLOAT_EQ(Plunger(), 1.0f);
  EXPECT_EQ(finished, 0);
}

TEST_F(InjectionTest, AsTheWrongStageNothingMoves)
{
  world->Prepare(*injection);
  world->Start(*injection, false);
  // Gives the syringe time to be placed, so that the ignored drag is not simply one that came too
  // early.
  world->Step(70);
  Drag(ScreenStep(injection->GetSyringeDirection()), 60);
  EXPECT_FLOAT_EQ(Plunger(), 1.0f);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(finished, 0);
}

TEST_F(InjectionTest, ThePlungerStaysWhereItWasLeftUntilTheNextGameplayDrawsItOut)
{
  StartAndPlace(*injection);
  Drag(ScreenStep(injection->GetSyringeDirection()), 5);
  const float left = Plunger();
  // Makes sure that the short drag moved the plunger; had it stayed at 1, the comparison after the
  // restart could not tell keeping from resetting.
  ASSERT_LT(left, 0.9f);
  injection->StopGameplayStage();
  EXPECT_FALSE(injection->syringeParent->activeSelf());
  // Start without Prepare is a restart within the same gameplay; the Prepare further down stands
  // for a new one.
  world->Start(*injection);
  world->Step(70);
  EXPECT_FLOAT_EQ(Plunger(), left) << "a restart within the gameplay keeps it";
  Drag(ScreenStep(injection->GetSyringeDirection()), 60);
  ASSERT_EQ(finished, 1);
  injection->StopGameplayStage();

  // The next level's injection: without drawing the plunger out it would finish at a touch.
  world->Prepare(*injection);
  EXPECT_FLOAT_EQ(Plunger(), 1.0f);
  EXPECT_TRUE(injection->tutorial->activeSelf());
}
