/*
 * Picks glass shards up with a finger and checks that they are carried, dropped on the tray or put
 * back. Unlike a script queued in full, the touches here are given one at a time with world steps
 * between them, so the state in the middle of a drag can be examined. StartPicking brings the
 * scene to the point where touches count, and the stage's reports are collected from SetUp on.
 */
#include "game/stages/ObjectPickingWithHand.h"

#include "game/stages/PickingTestScene.h"

#include <gtest/gtest.h>

namespace
{
using engine::Vec2;
using engine::Vec3;

class ObjectPickingWithHandTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    stage_test::PickingSceneOptions options;
    options.objectPickType = ObjectPickType::WithHand;
    world = std::make_unique<stage_test::PickingScene>(options);
    reports.Watch(*world->stage);
  }
  ObjectPickingWithHand& Hand() { return *world->hand; }
  // Press at `from`, move to `to` over `frames` frames, lift there.
  void DragTo(const Vec2& from, const Vec2& to, int frames = 20)
  {
    world->touches->Press(from);
    // Lets the press be handled as a pick-up before the finger moves.
    world->Step(2);
    for (int i = 1; i <= frames; ++i)
    {
      // Equal shares of the way: with 20 frames each move covers 5 percent, and the last lands
      // exactly on `to`.
      world->touches->Move(from + (to - from) * (static_cast<float>(i) / frames));
      world->Step();
    }
    world->touches->Release();
    world->Step(2);
  }

  std::unique_ptr<stage_test::PickingScene> world;
  stage_test::StageReports reports;
};

TEST_F(ObjectPickingWithHandTest, EachObjectIsLiftedCarriedByTheFingerAndLandsOnTheTray)
{
  world->StartPicking();
  const float factor = Hand().GlassScaleFactor();
  const float trayY = Hand().trayTransform->transform().position().y;
  const auto shards = world->Shards();
  for (GlassShard* shard : shards)
  {
    const Vec2 from = world->ScreenOfShard(*shard);
    world->touches->Press(from);
    world->Step(2);
    ASSERT_TRUE(Hand().IsDragging());
    EXPECT_NEAR(shard->transform().position().y, trayY + 0.02f, 1e-4f);
    // While held, the shard is shown at its initial scale divided by the factor. Once on the tray
    // it must be back at the initial size, measured there as world scale because it has a new
    // parent.
    EXPECT_NEAR(shard->transform().localScale().x, shard->initialScale.x / factor, 1e-5f);
    const Vec2 tray = world->ScreenOfTray();
    for (int i = 1; i <= 20; ++i)
    {
      world->touches->Move(from + (tray - from) * (i / 20.0f));
      world->Step();
    }
    // The physics step keeps it under the finger at its depth.
    world->Step();
    const Vec2 shown = world->ScreenOf(shard->transform().position());
    EXPECT_LT(glm::distance(shown, tray), 1.0f);
    world->touches->Release();
    world->Step(2);
    EXPECT_EQ(shard->transform().parent(), &Hand().glassesAtTrayParent->transform());
    EXPECT_EQ(shard->object().layer, ObjectPicking::kPlacedObjectLayer);
    EXPECT_NEAR(shard->transform().lossyScale().x, shard->initialScale.x, 1e-4f);
  }
  // There are two shards, so the first one placed gives 1/2 and the second 2/2.
  EXPECT_EQ(reports.progress, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(reports.vibrations, 4); // one at each pick-up and each release
  world->Step(70);
  EXPECT_EQ(reports.finished, 1);
}

TEST_F(ObjectPickingWithHandTest,
       ADropBesideTheTrayPutsItBackAndALaterReleaseWithoutADragDoesNothing)
{
  world->StartPicking();
  GlassShard& shard = *world->Shards().front();
  const Vec3 lay = shard.transform().position();
  DragTo(world->ScreenOfShard(shard), world->ScreenOf(world->WoundPoint(0.0f, 0.12f)));
  EXPECT_FALSE(Hand().IsDragging());
  // The shard put back remains the current glass although no drag is going on. A later release
  // therefore must not go by the current glass alone, which the second drag below tries out.
  EXPECT_EQ(Hand().CurrentGlass(), &shard.object());
  EXPECT_LT(engine::math::Distance(shard.transform().position(), lay), 1e-5f);
  EXPECT_NEAR(shard.transform().localScale().x, shard.initialScale.x, 1e-5f);
  EXPECT_NEAR(shard.transform().localEulerAngles().y, 90.0f, 1e-3f);

  // A touch that starts on the skin picks nothing; lifting it over the tray drops nothing.
  const int before = reports.vibrations;
  DragTo(world->ScreenOf(world->WoundPoint(0.0f, 0.12f)), world->ScreenOfTray());
  EXPECT_EQ(reports.vibrations, before);
  EXPECT_LT(engine::math::Distance(shard.transform().position(), lay), 1e-5f);
  EXPECT_TRUE(reports.progress.empty());
}

TEST_F(ObjectPickingWithHandTest, TouchesBeforeTheCameraArrivesAreIgnored)
{
  // Prepares and starts by hand instead of calling StartPicking, so that the stage is running
  // while the camera is not yet at the wound.
  world->Prepare(*world->stage);
  world->Start(*world->stage);
  world->Step(40);
  GlassShard& shard = *world->Shards().front();
  DragTo(world->ScreenOfShard(shard), world->ScreenOfTray());
  EXPECT_FALSE(Hand().IsDragging());
  EXPECT_EQ(shard.transform().parent(), &world->glassParent->transform());
  EXPECT_EQ(reports.vibrations, 0);

  world->FlyCameraToWound();
  // The same gesture now succeeds, which ties the earlier refusal to the camera. The screen points
  // are worked out anew because the camera has moved.
  DragTo(world->ScreenOfShard(shard), world->ScreenOfTray());
  EXPECT_EQ(shard.transform().parent(), &Hand().glassesAtTrayParent->transform());
}

} // namespace
