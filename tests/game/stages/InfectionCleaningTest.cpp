/*
 * Plays scripted finger touches on a scene of infection blobs and checks which of them the cleaner
 * sucks in and what the stage reports about it. A test adds its blobs first, then starts the
 * stage, and touches begin only once the cleaner is placed. Screen points are projected from world
 * positions, so the checks can be made in world units. The fixture gathers finished, progress and
 * vibrationFrames while frames are stepped, and tests with several cases call SetUp again so that
 * these begin anew for each.
 */
#include "game/stages/InfectionCleaning.h"

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/SkinStageFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
using engine::Vec2;
using engine::Vec3;

class InfectionCleaningTest : public stage_test::SkinStageFixture
{
protected:
  Vec3 Cleaner() const { return cleaning->cleanerTransform->transform().position(); }
  std::vector<Infection*> Blobs() const
  {
    std::vector<Infection*> out;
    for (const auto& ref : cleaning->Infections())
      out.push_back(ref.Get());
    return out;
  }
  // Drags the cleaner from where it rests over every blob in turn, holding a moment on each.
  void DragOverEveryBlob()
  {
    // Each blob's point goes in twice: the leg between two equal points has no length, which is
    // the moment of holding. Three blobs give six points.
    std::vector<Vec2> points;
    for (Infection* blob : Blobs())
    {
      points.push_back(world->ScreenOf(blob->transform().position()));
      points.push_back(points.back());
    }
    // This only queues the touches; the caller steps the world, so it can watch the blobs frame by
    // frame.
    DragThrough(world->ScreenOf(Cleaner()), points, 20, 40);
  }
  // Holds the finger still on the drag surface at `at` for `frames` frames.
  void HoldAt(const Vec3& at, int frames)
  {
    // Unlike the drag above, this plays its touches to the end, so the finger is already lifted
    // when the caller makes its checks.
    world->touches->Press(world->ScreenOf(at));
    world->touches->Wait(frames);
    world->touches->Release();
    world->PlayTouches();
  }
};
} // namespace

TEST_F(InfectionCleaningTest, DraggingTheCleanerOverEachBlobSucksItAndTheLastOneGoneFinishes)
{
  AddInfections({{-0.06f, 0.02f}, {0.0f, -0.02f}, {0.06f, 0.01f}});
  StartAndPlace(*cleaning);
  ASSERT_EQ(Blobs().size(), 3u);
  DragOverEveryBlob();
  bool sawAFlight = false;
  // A flight is over before the checks below, so it has to be caught while stepping. The limit of
  // 2000 frames ends the loop should the touches never become idle.
  for (int i = 0; i < 2000 && !world->touches->IsIdle(); ++i)
  {
    world->Step();
    for (Infection* blob : Blobs())
      sawAFlight = sawAFlight || blob->IsBeingSucked();
  }
  world->Step(60);

  EXPECT_TRUE(sawAFlight) << "a sucked blob flies into the cleaner before it goes";
  for (Infection* blob : Blobs())
  {
    EXPECT_FALSE(blob->object().activeSelf());
    EXPECT_EQ(blob->animator->TriggerCount("Suck"), 1) << "each blob is sucked once";
  }
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // With three blobs the first one gone must report exactly 1/3; a single jump to 1 at the end
  // would pass the checks above.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 1.0f / 3.0f), progress.end());
  EXPECT_EQ(vibrationFrames.size(), 3u);
  EXPECT_EQ(cleaning->sucktionParticle->playCount(), 3);
}

TEST_F(InfectionCleaningTest, TheSuctionRadiusIsMeasuredOnTheGroundPlane)
{
  struct Case
  {
    const char* name;
    float distanceShare; // of the suction radius, along x on the ground
    float height;        // of the blob above the cleaner's surface
    bool sucked;
  };
  // The shares lie just inside and just outside the radius. The raised case tells ground distance
  // from distance in space: with a radius of 0.1, the ground distance is 0.098, but with the
  // height of 0.04 the distance in space is about 0.106, which would be out of reach.
  for (const Case& c :
       {Case{"within, higher up", 0.98f, 0.04f, true}, Case{"within, level", 0.98f, 0.0f, true},
        Case{"beyond, level", 1.03f, 0.0f, false}})
  {
    SCOPED_TRACE(c.name);
    SetUp();
    const float d = cleaning->settings.suctionRadius * c.distanceShare;
    // Beside the cleaner's placement point, so that it never passes closer on its way.
    engine::Object& group = AddInfections({{0.08f, 0.0f}});
    group.transform().SetPosition(world->wound->transform().position() +
                                  Vec3(0.0f, c.height, 0.0f));
    StartAndPlace(*cleaning);
    Infection& blob = *Blobs().at(0);
    // The finger rests on the drag surface beside the blob: the cleaner settles there.
    const Vec3 rest = blob.transform().position() - Vec3(d, c.height, 0.0f);
    // The height is that of the wound, not of the blob: a raised point projects to another place
    // on the screen, and the cleaner would settle at the wrong distance.
    HoldAt(Vec3(rest.x, world->options.woundPosition.y, rest.z), 90);
    // The margins are only 2 and 3 percent of the radius, so the result below means something only
    // if the cleaner rests exactly where planned.
    EXPECT_NEAR(Cleaner().x, rest.x, 1e-4f);
    EXPECT_EQ(!blob.IsCollectible(), c.sucked);
  }
}

TEST_F(InfectionCleaningTest, AsTheWrongStageTheCleanerMovesButSucksNothingAndReportsNothing)
{
  AddInfections({{0.0f, 0.0f}});
  StartAndPlace(*cleaning, false);
  const Vec3 placed = Cleaner();
  HoldAt(Blobs().at(0)->transform().position(), 60);
  // Without this check, the empty reports below would also pass for a cleaner that the finger
  // never reached.
  EXPECT_GT(engine::math::Distance(Cleaner(), placed), 0.05f) << "the cleaner follows the finger";
  EXPECT_TRUE(Blobs().at(0)->IsCollectible());
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(vibrationFrames.empty());
  EXPECT_EQ(finished, 0);
}

TEST_F(InfectionCleaningTest, NothingToCleanFinishesOnTheFirstUpdateAfterPlacementWithProgressOne)
{
  // Inside this test the enum hides the fixture's Blobs() method.
  enum class Blobs
  {
    NoParent,
    NoBlob,
    OnlyInactive,
  };
  for (Blobs kind : {Blobs::NoParent, Blobs::NoBlob, Blobs::OnlyInactive})
  {
    SCOPED_TRACE(static_cast<int>(kind));
    SetUp();
    if (kind == Blobs::NoBlob)
      AddInfections({});
    if (kind == Blobs::OnlyInactive)
      AddInfections({{0.0f, 0.0f}}).child(0).SetActive(false);
    StartAndStepPastPlacement(*cleaning);
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // A share of zero blobs could come out as 0/0. Every report is checked, since a NaN followed
    // by a 1 would pass the check of the last one.
    EXPECT_TRUE(
        std::all_of(progress.begin(), progress.end(), [](float p) { return std::isfinite(p); }));
  }
}

TEST_F(InfectionCleaningTest, ASuckCutShortStillLeavesTheBlobGone)
{
  enum class Cut
  {
    StageStopped,
    BlobDestroyed,
    AnimatorStopped,
  };
  for (Cut cut : {Cut::StageStopped, Cut::BlobDestroyed, Cut::AnimatorStopped})
  {
    SCOPED_TRACE(static_cast<int>(cut));
    SetUp();
    // The second blob keeps the stage unfinished while the suck of the first is cut short.
    AddInfections({{0.0f, 0.0f}, {0.08f, 0.0f}});
    StartAndPlace(*cleaning);
    Infection* blob = Blobs().at(0);
    world->touches->Press(world->ScreenOf(blob->transform().position()));
    // Stops at the first frame in which the blob is no longer collectible, so the cut falls in the
    // middle of its flight. The finger stays down.
    for (int i = 0; i < 120 && blob->IsCollectible(); ++i)
      world->Step();
    ASSERT_TRUE(blob->IsBeingSucked());
    switch (cut)
    {
    case Cut::StageStopped:
      cleaning->StopGameplayStage();
      EXPECT_FALSE(blob->object().activeSelf()) << "gone with the cleaner put away";
      EXPECT_TRUE(Blobs().at(1)->object().activeSelf()) << "a blob not sucked stays";
      world->touches->Release();
      // A stopped stage has nothing left to finish, so this case skips the checks after the
      // switch.
      continue;
    case Cut::BlobDestroyed:
      blob->object().Destroy();
      break;
    case Cut::AnimatorStopped:
      blob->animator->SetEnabled(false);
      break;
    }
    // The other blob is still to clean; once it is gone the stage finishes.
    world->touches->Move(world->ScreenOf(Blobs().at(1)->transform().position()));
    world->Step(150);
    world->touches->Release();
    world->Step();
    EXPECT_EQ(finished, 1);
    // Reaching 1 takes both blobs, so the one whose suck was cut short has been counted too.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  }
}

// The cleaner goes to the wound of the gameplay it is started in, also when that gameplay has no
// blobs and the stage was chosen on the tool selector (a level of two gameplays).
TEST_F(InfectionCleaningTest, TheCleanerGoesToTheWoundOfTheGameplayItIsStartedIn)
{
  AddInfections({{0.0f, 0.0f}});
  StartAndPlace(*cleaning);
  cleaning->StopGameplayStage();
  // The shift is about 0.36 units on the ground, far above the tolerance of 0.001, so a cleaner
  // sent to the old place fails.
  world->wound->transform().SetPosition(world->wound->transform().position() +
                                        Vec3(0.3f, 0.0f, 0.2f));
  Gameplay second;
  second.wound = world->wound;
  cleaning->InitializeForGameplayStart(second);
  world->Start(*cleaning, false);
  for (int i = 0; i < 120 && !cleaning->IsPlaced(); ++i)
    world->Step();
  ASSERT_TRUE(cleaning->IsPlaced());
  const Vec3 wound = world->wound->transform().position();
  // Only x and z are compared; the height at which the cleaner is placed is left open.
  EXPECT_LT(engine::math::Distance(Vec2(Cleaner().x, Cleaner().z), Vec2(wound.x, wound.z)), 1e-3f);
}
