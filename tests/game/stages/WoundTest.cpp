/*
 * Checks how a Wound keeps blend shape weights, animates fragments open and closed, reports events
 * and matches its collider to its shape. The fixture builds wounds with wound_builder, wakes them
 * and records their events; tests then call the wound directly and step the scene wherever a
 * change is animated. Weights set through SetBlendShapeWeight need no frames, but the collider
 * stays as it was until it is updated explicitly.
 */
#include "game/stages/Wound.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/stages/WoundBuilder.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace
{

class WoundTest : public ::testing::Test
{
protected:
  // Builds the wound with its skin at y = 1, so its mesh lies at 1.001. Every wound made in one
  // test adds to the same counters and the same `changes` list.
  Wound& Make(bool isOpenStart, int fragments = 4)
  {
    wound_builder::WoundRecipe recipe;
    recipe.fragmentCount = fragments;
    recipe.isOpenStart = isOpenStart;
    Wound& w = wound_builder::BuildWound(scene, nullptr, recipe);
    w.transform().SetPosition({0.0f, 1.0f, 0.0f});
    scene.AwakePending();
    connections += w.OnTouchedWoundFragment.Subscribe([this] { ++touched; });
    connections += w.OnOpenedWoundFragment.Subscribe([this] { ++opened; });
    connections += w.OnClosedWoundFragment.Subscribe([this] { ++closed; });
    connections +=
        w.OnBlendShapeWeightChanged.Subscribe([this](int index, float weight, float actual)
                                              { changes.emplace_back(index, weight, actual); });
    return w;
  }
  engine::Vec3 JointPosition(const Wound& w, int i) const
  {
    return w.BlendShapeJoints()[static_cast<size_t>(i)]->transform().position();
  }

  // Declared before `connections`, so it is destroyed after them and the wounds outlive the
  // subscriptions.
  engine::Scene scene;
  engine::Connections connections;
  int touched = 0;
  int opened = 0;
  int closed = 0;
  std::vector<std::tuple<int, float, float>> changes;
};

TEST_F(WoundTest, SetUpReadsFragmentsJointsAndDirection)
{
  Wound& w = Make(false, 3);
  EXPECT_EQ(w.WoundFragmentCount(), 3);
  ASSERT_EQ(w.BlendShapeJoints().size(), 3u);
  EXPECT_EQ(w.BlendShapeJoints()[0]->name(), "Joint0");
  // Not normalised: it runs from the bottom point at x = -0.15 to the top one at +0.15, hence 0.3.
  const engine::Vec2 d = w.Direction2D();
  EXPECT_NEAR(d.x, 0.3f, 1e-6f);
  EXPECT_NEAR(d.y, 0.0f, 1e-6f);
  EXPECT_EQ(w.GeneralBlendShapeIndex(), 3);
}

TEST_F(WoundTest, EnablingSetsEveryWeightToItsStartAndClosedShareFollows)
{
  EXPECT_FLOAT_EQ(Make(false).GetPercentageBlendShapeWeight(), 1.0f);
  Wound& open = Make(true);
  EXPECT_FLOAT_EQ(open.GetPercentageBlendShapeWeight(), 0.0f);
  EXPECT_FLOAT_EQ(open.GeneralBlendShapePercentage(), 1.0f);
  EXPECT_TRUE(changes.empty()); // the start weights are set without events
}

TEST_F(WoundTest, RelativeWeightsScaleByTheMaximum)
{
  Wound& w = Make(false);
  // One maximum per fragment, then the general shape's 40, which the closed share below leaves
  // out. A relative 50 on fragment 1 becomes 50% of 80, an actual 40; the event carries both as
  // fractions, 0.5 and 0.4.
  w.blendShapesMaxWeights = {50.0f, 80.0f, 100.0f, 100.0f, 40.0f};
  w.SetBlendShapeWeight(1, 50.0f, false);
  EXPECT_FLOAT_EQ(w.GetBlendShapeActualWeight(1), 40.0f);
  EXPECT_FLOAT_EQ(w.GetBlendShapeWeight(1), 50.0f);
  EXPECT_FLOAT_EQ(w.GetBlendShapeOpenedPercentage(1), 0.8f);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_tuple(1, 0.5f, 0.4f));
  // Closed share: 1 - 40 / (50 + 80 + 100 + 100).
  EXPECT_NEAR(w.GetPercentageBlendShapeWeight(), 1.0f - 40.0f / 330.0f, 1e-6f);
}

TEST_F(WoundTest, GeneralWeightAnnouncesEveryFragmentAndNotItself)
{
  Wound& w = Make(false);
  w.SetBlendShapeWeight(0, 100.0f, false);
  // Drops the event from opening fragment 0, so only those caused by the general shape are
  // counted.
  changes.clear();
  w.SetBlendShapeWeight(4, 60.0f, true);
  ASSERT_EQ(changes.size(), 4u);
  for (int f = 0; f < 4; ++f)
    EXPECT_EQ(std::get<0>(changes[static_cast<size_t>(f)]), f);
  // Fragment 0 reports its own weight, not the general shape's 0.6.
  EXPECT_EQ(changes[0], std::make_tuple(0, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(w.GeneralBlendShapePercentage(), 0.6f);
}

TEST_F(WoundTest, OpeningAFragmentAnimatesOnceAndRaisesItsEvents)
{
  Wound& w = Make(false);
  w.OpenWoundFragment(2);
  // The touch event and the opened mark come with the call itself; the opened event waits for the
  // animation, which ends between frames 20 and 50.
  EXPECT_EQ(touched, 1);
  EXPECT_TRUE(w.IsFragmentOpened(2));
  scene.StepFrames(20);
  EXPECT_GT(w.GetBlendShapeWeight(2), 0.0f);
  EXPECT_LT(w.GetBlendShapeWeight(2), 100.0f);
  EXPECT_EQ(opened, 0);
  scene.StepFrames(30);
  EXPECT_EQ(opened, 1);
  EXPECT_FLOAT_EQ(w.GetBlendShapeWeight(2), 100.0f);

  changes.clear();
  w.OpenWoundFragment(2);
  w.OpenWoundFragment(-1);
  // With four fragments, index 4 is the general blend shape, so it has to be refused as a fragment
  // even though the mesh has a shape there.
  w.OpenWoundFragment(4);
  scene.StepFrames(50);
  EXPECT_EQ(touched, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(changes.empty());
}

TEST_F(WoundTest, ClosingKeepsTheOpenedMark)
{
  Wound& w = Make(false);
  w.OpenWoundFragment(1);
  scene.StepFrames(50);
  w.CloseWoundFragment(1, 0.0f);
  scene.StepFrames(15);
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(w.GetBlendShapeWeight(1), 0.0f);
  // The mark survives closing, so a fragment that has been closed can't be opened again: no second
  // touch event, and its weight stays 0.
  w.OpenWoundFragment(1);
  scene.StepFrames(50);
  EXPECT_EQ(touched, 1);
  EXPECT_FLOAT_EQ(w.GetBlendShapeWeight(1), 0.0f);
  w.CloseWoundFragment(-1, 0.0f);
  w.CloseWoundFragment(4, 0.0f);
  scene.StepFrames(15);
  EXPECT_EQ(closed, 1);
}

TEST_F(WoundTest, NeighboursOfTheEndsAreTheOneBesideThem)
{
  struct Case
  {
    int middle;
    std::vector<float> expected;
  };
  // A share of 0.3 takes 30 points off each neighbour, 100 to 70, and leaves the middle fragment
  // alone. Fragments 0 and 3 have one neighbour each, so nothing wraps round to the other end.
  for (const Case& c :
       {Case{0, {100, 70, 100, 100}}, Case{3, {100, 100, 70, 100}}, Case{1, {70, 100, 70, 100}}})
  {
    Wound& w = Make(true);
    w.ChangeNeighborBlendShapesWeight(c.middle, 0.3f);
    scene.StepFrames(15);
    for (int f = 0; f < 4; ++f)
      EXPECT_NEAR(w.GetBlendShapeWeight(f), c.expected[static_cast<size_t>(f)], 1e-3f)
          << "middle " << c.middle << ", fragment " << f;
    w.object().Destroy();
    scene.Step();
  }
}

TEST_F(WoundTest, ClosestJointAndOpeningOnlyWithinTouchDistance)
{
  Wound& w = Make(false);
  const engine::Vec3 joint = JointPosition(w, 2);
  EXPECT_EQ(w.FindClosestBlendShapeIndex(joint + engine::Vec3(0.0f, 0.5f, 0.01f)), 2);
  // The touch distance is a strict limit: 0.01 from the joint does nothing, 0.009 opens the
  // fragment.
  w.FindAndOpenCloseBlendShape(joint + engine::Vec3(0.0f, 0.0f, 0.01f));
  EXPECT_EQ(touched, 0);
  w.FindAndOpenCloseBlendShape(joint + engine::Vec3(0.0f, 0.0f, 0.009f));
  EXPECT_EQ(touched, 1);
  EXPECT_TRUE(w.IsFragmentOpened(2));
}

TEST_F(WoundTest, OffsetFollowsWeightsGeneralShapeAndScale)
{
  Wound& w = Make(false);
  // Offsets are measured across the wound, along local z, so doubling that scale doubles them.
  // With 0.02 opened and 0.004 closed, the three checks expect 0.008, then 0.024 at half weight,
  // then 0.064 once the general shape adds another 0.02.
  w.transform().SetLocalScale({1.0f, 1.0f, 2.0f});
  const float o = w.blendShapeOpenedOffset;
  const float c = w.blendShapeClosedOffset;
  EXPECT_FLOAT_EQ(w.GetOffset(0), 2.0f * c);
  w.SetBlendShapeWeight(0, 50.0f, false);
  EXPECT_FLOAT_EQ(w.GetOffset(0), 2.0f * ((o - c) * 0.5f + c));
  w.SetBlendShapeWeight(4, 100.0f, true);
  EXPECT_FLOAT_EQ(w.GetOffset(0), 2.0f * ((o - c) * 0.5f + c + o));
}

TEST_F(WoundTest, ColliderHitsTheWoundAsDeformedOnlyAfterTheUpdate)
{
  Wound& w = Make(false);
  // Just inside the open edge of fragment 1, outside its closed edge.
  const engine::Vec3 probe =
      JointPosition(w, 1) + engine::Vec3(0.0f, 1.0f, w.blendShapeOpenedOffset * 0.8f);
  engine::RaycastHit hit;
  EXPECT_FALSE(w.Raycast(probe, engine::math::kDown, hit, 2.0f));
  w.SetBlendShapeWeight(1, 100.0f, false);
  // The weight has changed but the collider still has the closed shape, 0.004 wide on each side,
  // so the ray at 0.016 misses.
  EXPECT_FALSE(w.Raycast(probe, engine::math::kDown, hit, 2.0f));
  w.UpdateMeshColliderWithBlendShapeWeights();
  ASSERT_TRUE(w.Raycast(probe, engine::math::kDown, hit, 2.0f));
  // The ray meets the slope between the lip, 0.005 down at 0.01 across, and the edge at 0.02, so
  // the hit is near y = 0.999.
  EXPECT_LE(hit.point.y, 1.001f + 1e-5f); // on the open lip, between the skin and the sunk middle
  EXPECT_GE(hit.point.y, 1.001f - w.blendShapeOpenedOffset);
  w.SetBlendShapeWeight(1, 0.0f, false);
  w.UpdateMeshColliderWithBlendShapeWeights();
  EXPECT_FALSE(w.Raycast(probe, engine::math::kDown, hit, 2.0f));
}

TEST_F(WoundTest, AWoundWithoutMeshHasNoFragmentsAndSaysSo)
{
  // Has to exist before AwakePending, as the message is logged during the wound's set-up.
  engine::LogCapture log;
  Wound& w = scene.CreateObject("Bare").AddComponent<Wound>();
  scene.AwakePending();
  EXPECT_EQ(w.WoundFragmentCount(), 0);
  EXPECT_TRUE(log.Contains("Wound 'Bare': has no wound mesh"));
  // With no fragments each of these calls must do nothing, and the closed share is 1 rather than a
  // division by zero. The frames at the end give any animation started here time to run.
  w.OpenWoundFragment(0);
  w.OpenGeneralBlendShape();
  w.ChangeNeighborBlendShapesWeight(0, 0.5f);
  w.UpdateMeshColliderWithBlendShapeWeights();
  EXPECT_FLOAT_EQ(w.GetPercentageBlendShapeWeight(), 1.0f);
  scene.StepFrames(60);
}

TEST_F(WoundTest, MismatchedDesignerDataIsNamedOnce)
{
  engine::LogCapture log;
  wound_builder::WoundRecipe recipe;
  Wound& w = wound_builder::BuildWound(scene, nullptr, recipe);
  // Changed between building and waking, which Make doesn't allow, so that set-up reads the bad
  // list. The entry of 0 and the three absent ones count as 100, so a relative 50 on fragment 3
  // stays an actual 50.
  w.blendShapesMaxWeights = {100.0f, 0.0f};
  scene.AwakePending();
  EXPECT_TRUE(log.Contains("blendShapesMaxWeights has 2 entries, the mesh has 5 blend shapes"));
  EXPECT_TRUE(log.Contains("blendShapesMaxWeights[1] is not above 0; 100 is used"));
  w.SetBlendShapeWeight(3, 50.0f, false);
  EXPECT_FLOAT_EQ(w.GetBlendShapeActualWeight(3), 50.0f);
}

} // namespace
