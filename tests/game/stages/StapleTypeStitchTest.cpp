#include "game/stages/StapleTypeStitch.h"

#include "engine/physics/Physics.h"
#include "game/stages/SewWoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
using engine::Vec2;
using engine::Vec3;

class StapleTypeStitchTest : public stage_test::SewWoundFixture
{
protected:
  void Build(stage_test::StageSceneOptions options = {})
  {
    BuildScene(std::move(options), 1);
    staple = stage->stapleTypeStitch.Get();
  }
  // Starts the stage and waits for the general blend shape to close, as a player waits for the
  // wound to settle.
  void StartAndSettle(bool isCorrect = true)
  {
    world->Prepare(*stage);
    world->Start(*stage, isCorrect);
    world->Step(50);
  }
  Vec3 Joint(int i) const
  {
    return world->wound->BlendShapeJoints()[static_cast<size_t>(i)]->transform().position();
  }
  // A point `across` from joint i, turned `degrees` away from the right angle to the wound.
  Vec3 End(int i, float across, float degrees = 0.0f) const
  {
    const engine::Transform& t = world->wound->transform();
    const float r = degrees * engine::math::kDeg2Rad;
    return Joint(i) + (t.forward() * std::cos(r) + t.right() * std::sin(r)) * across;
  }
  void DrawStaple(const Vec3& from, const Vec3& to)
  {
    world->touches->Drag(world->ScreenOf(from), world->ScreenOf(to), 8);
    world->PlayTouches();
    world->Step(20); // close animations
  }
  size_t StapleObjects() const { return staple->staplePartParent->childCount(); }
  // Where the stage will see the touch land: the same ray the stage casts.
  Vec2 Seen(const Vec3& world_) const
  {
    const engine::Camera& camera = *world->camera;
    engine::RaycastHit hit;
    const Vec3 screen(world->ScreenOf(world_), 0.0f);
    EXPECT_TRUE(world->scene->System<engine::Physics>().Raycast(
        camera.ScreenPointToRay(screen), hit, 10.0f, staple->settings.characterLayer));
    return {hit.point.x, hit.point.z};
  }

  StapleTypeStitch* staple = nullptr;
};

TEST_F(StapleTypeStitchTest, StaplesAcrossTheWoundCloseItAndFinishOnce)
{
  stage_test::StageSceneOptions options;
  options.woundYaw = 25.0f;
  Build(options);
  StartAndSettle();
  const float angles[] = {0.0f, 15.0f, -20.0f, 10.0f};
  for (int i = 0; i < 4; ++i)
    DrawStaple(End(i, 0.03f, angles[i]), End(i, -0.03f, angles[i]));

  EXPECT_EQ(staple->StapleParts().size(), 4u);
  EXPECT_EQ(StapleObjects(), 4u);
  EXPECT_FLOAT_EQ(world->wound->GetPercentageBlendShapeWeight(), 1.0f);
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // Each staple pinches its fragment: its ends now sit the closed fragment's width apart.
  const StaplePart& first = *staple->StapleParts().front();
  const float half =
      engine::math::Distance(first.FirstPointPosition(), first.SecondPointPosition()) / 2.0f;
  EXPECT_NEAR(half, world->wound->GetOffset(0) + world->wound->blendShapeClosedOffset, 1e-4f);
}

TEST_F(StapleTypeStitchTest, BadlyDrawnStaplesDisappearAndChangeNothing)
{
  struct Case
  {
    const char* name;
    float firstAcross, secondAcross, degrees;
    bool alongTheWound;
  };
  // Open fragment: offset 0.02, distance tolerance 0.02 (shipped), rotation tolerance 25 degrees.
  const Case cases[] = {
      {"parallel to the wound", 0.0f, 0.0f, 0.0f, true},
      {"too far from the right angle", 0.03f, -0.03f, 30.0f, false},
      {"too long on the first side", 0.05f, -0.03f, 0.0f, false},
      {"too long on the second side", 0.03f, -0.05f, 0.0f, false},
      {"first end on the wound", 0.01f, -0.03f, 0.0f, false},
      {"second end on the wound", 0.03f, -0.015f, 0.0f, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Build();
    progress.clear();
    StartAndSettle();
    if (c.alongTheWound)
    {
      const Vec3 side = world->wound->transform().forward() * 0.03f;
      DrawStaple(End(1, 0.03f, 90.0f) + side, End(1, -0.03f, 90.0f) + side);
    }
    else
      DrawStaple(End(1, c.firstAcross, c.degrees), End(1, c.secondAcross, c.degrees));
    world->Step();
    EXPECT_EQ(StapleObjects(), 0u);
    EXPECT_TRUE(staple->StapleParts().empty());
    EXPECT_FALSE(staple->IsPlacedFirstPoint());
    for (int f = 0; f < 4; ++f)
      EXPECT_FLOAT_EQ(world->wound->GetBlendShapeWeight(f), 100.0f);
    EXPECT_TRUE(progress.empty());
  }
}

TEST_F(StapleTypeStitchTest, AStapleExactlyAtTheRotationToleranceFailsAndJustInsidePasses)
{
  for (bool justInside : {false, true})
  {
    SCOPED_TRACE(justInside ? "just inside" : "exactly at");
    Build();
    StartAndSettle();
    const Vec3 a = End(1, 0.03f, 20.0f);
    const Vec3 b = End(1, -0.03f, 20.0f);
    // The angle the stage will measure, and a tolerance whose bound lands exactly on it.
    const float angle =
        std::abs(engine::math::SignedAngle(Seen(a) - Seen(b), world->wound->Direction2D()));
    ASSERT_LT(angle, 90.0f);
    float tolerance = 90.0f - angle;
    while (90.0f - tolerance < angle)
      tolerance = std::nextafter(tolerance, 0.0f);
    while (90.0f - tolerance > angle)
      tolerance = std::nextafter(tolerance, 90.0f);
    ASSERT_EQ(90.0f - tolerance, angle);
    if (justInside) // the next tolerance that moves the bound below the angle
      while (!(90.0f - tolerance < angle))
        tolerance = std::nextafter(tolerance, 90.0f);
    staple->settings.rotationTolerance = tolerance;
    DrawStaple(a, b);
    world->Step();
    EXPECT_EQ(StapleObjects(), justInside ? 1u : 0u);
  }
}

TEST_F(StapleTypeStitchTest, AnEndAtTheLengthLimitPasses)
{
  Build();
  StartAndSettle();
  // The limit is the tolerance plus the open fragment's offset: 0.04 from the crossing.
  const float limit = staple->settings.distanceTolerance + world->wound->GetOffset(1);
  DrawStaple(End(1, limit * 0.999f), End(1, -limit * 0.999f));
  EXPECT_EQ(StapleObjects(), 1u);
  DrawStaple(End(2, limit * 1.01f), End(2, -0.03f));
  EXPECT_EQ(StapleObjects(), 1u);
}

TEST_F(StapleTypeStitchTest, StaplingAFragmentClosesItAndPartlyClosesItsNeighbours)
{
  Build();
  StartAndSettle();
  DrawStaple(End(1, 0.03f), End(1, -0.03f));
  Wound& wound = *world->wound;
  EXPECT_NEAR(wound.GetBlendShapeWeight(0), 70.0f, 1e-3f);
  EXPECT_NEAR(wound.GetBlendShapeWeight(1), 0.0f, 1e-3f);
  EXPECT_NEAR(wound.GetBlendShapeWeight(2), 70.0f, 1e-3f);
  EXPECT_NEAR(wound.GetBlendShapeWeight(3), 100.0f, 1e-3f);
  // The fragment and its two neighbours each reported on completing their close.
  EXPECT_EQ(progress.size(), 3u);
  // Again on the same fragment (the staple still fits the closed width): it stays closed and its
  // neighbours close a further share.
  const float limit = staple->settings.distanceTolerance + wound.GetOffset(1);
  DrawStaple(End(1, limit * 0.9f), End(1, -limit * 0.9f));
  EXPECT_EQ(StapleObjects(), 2u);
  EXPECT_NEAR(wound.GetBlendShapeWeight(1), 0.0f, 1e-3f);
  EXPECT_NEAR(wound.GetBlendShapeWeight(0), 40.0f, 1e-3f);
  EXPECT_NEAR(wound.GetBlendShapeWeight(2), 40.0f, 1e-3f);
  EXPECT_EQ(finished, 0);
}

TEST_F(StapleTypeStitchTest, AsTheWrongStageNoTouchCountsAndTheWoundStays)
{
  Build();
  StartAndSettle(false);
  EXPECT_FLOAT_EQ(world->wound->GeneralBlendShapePercentage(), 1.0f);
  DrawStaple(End(1, 0.03f), End(1, -0.03f));
  EXPECT_EQ(StapleObjects(), 0u);
  EXPECT_FLOAT_EQ(world->wound->GetBlendShapeWeight(1), 100.0f);
  EXPECT_TRUE(progress.empty());
}

TEST_F(StapleTypeStitchTest, ATouchOffTheBodyDrawsNothing)
{
  Build();
  StartAndSettle();
  world->body->SetActive(false);
  DrawStaple(End(1, 0.03f), End(1, -0.03f));
  EXPECT_EQ(StapleObjects(), 0u);
  EXPECT_FALSE(staple->IsPlacedFirstPoint());
}

TEST_F(StapleTypeStitchTest, ANewLevelRemovesEveryStaple)
{
  Build();
  StartAndSettle();
  DrawStaple(End(0, 0.03f), End(0, -0.03f));
  // A second gameplay on the same wound: the list starts again, the staple stays.
  stage->InitializeForGameplayStart(world->level->gameplays.front());
  DrawStaple(End(2, 0.03f), End(2, -0.03f));
  EXPECT_EQ(StapleObjects(), 2u);
  EXPECT_EQ(staple->StapleParts().size(), 1u);
  stage->InitializeForLevelStart(*world->level);
  world->Step();
  EXPECT_EQ(StapleObjects(), 0u);
}

TEST(StapleTypeStitchGeometry, CrossingOfTwoInfiniteLines)
{
  const auto crossing =
      StapleTypeStitch::GetIntersectionPointCoordinates({1, -1}, {1, 3}, {0, 0}, {4, 0});
  ASSERT_TRUE(crossing.has_value());
  EXPECT_FLOAT_EQ(crossing->x, 1.0f);
  EXPECT_FLOAT_EQ(crossing->y, 0.0f);
  // Beyond both segments.
  const auto far =
      StapleTypeStitch::GetIntersectionPointCoordinates({9, 1}, {9, 2}, {0, 0}, {1, 0});
  ASSERT_TRUE(far.has_value());
  EXPECT_FLOAT_EQ(far->x, 9.0f);
  EXPECT_FALSE(StapleTypeStitch::GetIntersectionPointCoordinates({0, 1}, {2, 1}, {0, 0}, {1, 0})
                   .has_value());
}

} // namespace
