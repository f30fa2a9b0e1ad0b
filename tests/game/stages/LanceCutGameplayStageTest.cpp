/*
 * Drags a scripted finger along, across and beyond a wound and checks that the lance keeps to the
 * cut's axis, opens the fragments it passes and reports progress and the finish. Build makes the
 * scene and subscribes to the stage's events, StartAndPlace brings the lance to its start, and the
 * start and far end are then read before the lance moves. Touches are queued first and take effect
 * only while PlayWatching steps the world, with Track measuring the lance after each frame where a
 * test asks for it.
 */
#include "game/stages/LanceCutGameplayStage.h"

#include "engine/render/ParticleSystem.h"
#include "game/stages/StageTestScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace
{
using engine::Vec2;
using engine::Vec3;

class LanceCutGameplayStageTest : public ::testing::Test
{
protected:
  // May be called several times in one test. The counters and the progress list are not cleared
  // here, so a test that compares them exactly after a second call has to clear them itself.
  void Build(stage_test::StageSceneOptions options = {})
  {
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<stage_test::StageScene>(std::move(options));
    stage = world->lanceCut;
    connections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
    connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
    connections += stage->OnVibrationRequested.Subscribe([this](HapticPattern) { ++vibrations; });
  }
  // Prepares and starts the stage and waits until the lance has been placed.
  void StartAndPlace(bool isCorrect = true)
  {
    world->Prepare(*stage);
    world->Start(*stage, isCorrect);
    for (int i = 0; i < 120 && !stage->IsPlaced(); ++i)
      world->Step();
    ASSERT_TRUE(stage->IsPlaced());
  }
  Vec3 Lance() const { return stage->lanceTransform->transform().position(); }
  // The reference point farther from the lance: where a player drags towards.
  Vec3 FarEnd() const
  {
    const Vec3 top = world->wound->topReferencePoint->transform().position();
    const Vec3 bottom = world->wound->bottomReferencePoint->transform().position();
    // The answer depends on where the lance is now and flips once it has passed the middle, so it
    // must be read before the drag is played. At equal distances it is the bottom point.
    return engine::math::Distance(Lance(), top) > engine::math::Distance(Lance(), bottom) ? top
                                                                                          : bottom;
  }
  // Plays the scripted touches, calling `each` after every frame.
  void PlayWatching(const std::function<void()>& each)
  {
    // The limit of 3000 frames ends the loop should the script never become idle. The frames
    // stepped after it are not passed to `each`.
    for (int i = 0; i < 3000 && !world->touches->IsIdle(); ++i)
    {
      world->Step();
      each();
    }
    world->Step(70); // the last openings complete 0.7 s after their touch
  }
  // Lance position on the cut: along (0 at S, 1 at E) and its distance from the axis.
  void Track(const Vec3& s, const Vec3& e)
  {
    const Vec2 a(s.x, s.z), b(e.x, e.z), p(Lance().x, Lance().z);
    const Vec2 axis = b - a;
    // Projects the lance onto the axis, leaving out the height. With S at (0, 0), E at (0.4, 0)
    // and the lance at (0.1, 0.03), t is 0.04 / 0.16 = 0.25, the nearest axis point is (0.1, 0)
    // and the offset is 0.03. S and E must differ on the ground, or the division is by zero.
    const float t = glm::dot(p - a, axis) / glm::dot(axis, axis);
    minAlong = std::min(minAlong, t);
    maxAlong = std::max(maxAlong, t);
    maxOffAxis = std::max(maxOffAxis, glm::length(p - (a + axis * t)));
  }

  std::unique_ptr<stage_test::StageScene> world;
  LanceCutGameplayStage* stage = nullptr;
  engine::Connections connections;
  int finished = 0;
  int vibrations = 0;
  std::vector<float> progress;
  // Start values beyond any real position, so that the first Track call replaces them. They keep
  // the extremes over all the plays of a test.
  float minAlong = 1e9f, maxAlong = -1e9f, maxOffAxis = 0.0f;
};

TEST_F(LanceCutGameplayStageTest, ADragAlongTheWoundOpensEveryFragmentAndFinishesOnce)
{
  std::set<CutDirection> directions;
  // The seed decides which way the cut runs; the set gathered over these four must hold both
  // directions at the end.
  for (uint64_t seed : {1u, 2u, 3u, 4u})
  {
    SCOPED_TRACE("seed " + std::to_string(seed));
    stage_test::StageSceneOptions options;
    options.seed = seed;
    // A turned wound keeps the cut off the world axes, so motion along x or z alone would not
    // follow it.
    options.woundYaw = 30.0f;
    Build(options);
    finished = 0;
    progress.clear();
    StartAndPlace();
    directions.insert(stage->GetCutDirection());
    const Vec3 s = Lance();
    const Vec3 e = FarEnd();
    world->DragAndHold(world->ScreenOf(s), world->ScreenOf(e), 90, 40);
    PlayWatching([] {});

    Wound& wound = *world->wound;
    for (int f = 0; f < wound.WoundFragmentCount(); ++f)
    {
      EXPECT_TRUE(wound.IsFragmentOpened(f)) << "fragment " << f;
      // The weight shows that the opening ran to its full 100, beyond the fragment being marked as
      // opened.
      EXPECT_FLOAT_EQ(wound.GetBlendShapeWeight(f), 100.0f) << "fragment " << f;
    }
    EXPECT_EQ(stage->OpenedFragmentCount(), wound.WoundFragmentCount());
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(wound.GeneralBlendShapePercentage(), 1.0f); // the whole wound opened
    EXPECT_GT(vibrations, 0);
  }
  EXPECT_EQ(directions.size(), 2u); // both cut directions came up
}

TEST_F(LanceCutGameplayStageTest, DraggingBackwardsOrFarForwardNeverCarriesTheLancePastAnEnd)
{
  Build();
  StartAndPlace();
  const Vec3 s = Lance();
  const Vec3 e = FarEnd();
  const Vec3 away = s + (s - e) * 1.5f;   // behind the start
  const Vec3 beyond = s + (e - s) * 2.5f; // far past the end
  // Counted along the cut, with 0 at the start and 1 at the end, the three drags aim at -1.5, 2.5
  // and 3. The last one begins at the end itself, where the second should have left the lance.
  world->DragAndHold(world->ScreenOf(s), world->ScreenOf(away), 40, 30);
  world->touches->Wait(2);
  world->DragAndHold(world->ScreenOf(s), world->ScreenOf(beyond), 120, 90);
  world->touches->Wait(2);
  world->DragAndHold(world->ScreenOf(e), world->ScreenOf(e + (e - s) * 2.0f), 40, 60);
  PlayWatching([&] { Track(s, e); });

  EXPECT_GE(minAlong, -1e-3f);
  EXPECT_LE(maxAlong, 1.0f + 1e-3f);
  // Without this lower bound, a lance that never moved would pass the limits above.
  EXPECT_NEAR(maxAlong, 1.0f, 0.01f); // and it did reach the end
  EXPECT_LT(maxOffAxis, 1e-4f);
}

TEST_F(LanceCutGameplayStageTest, SidewaysMotionLeavesTheLanceOnTheAxis)
{
  Build();
  StartAndPlace();
  const Vec3 s = Lance();
  const Vec3 e = FarEnd();
  // Level and at right angles to the cut, 0.2 units long, so it has no part along the axis.
  const Vec3 across = glm::cross(glm::normalize(e - s), engine::math::kUp) * 0.2f;
  // Straight across: the lance does not move at all.
  world->DragAndHold(world->ScreenOf(s), world->ScreenOf(s + across), 40, 20);
  PlayWatching([&] { Track(s, e); });
  EXPECT_LT(engine::math::Distance(Lance(), s), 1e-4f);
  EXPECT_EQ(stage->OpenedFragmentCount(), 0);

  // Zigzagging across while going forward: the lance follows the forward part only.
  world->touches->Press(world->ScreenOf(s));
  // One move per frame, with about three swings of up to 0.2 to either side. Half way, the finger
  // is about 0.11 off the axis; at the last step it is level with the end but still about 0.18
  // beside it, and the cut must finish all the same.
  for (int i = 1; i <= 120; ++i)
  {
    world->touches->Wait(1);
    const float t = static_cast<float>(i) / 120.0f;
    const Vec3 p = s + (e - s) * t + across * std::sin(t * 20.0f);
    world->touches->Move(world->ScreenOf(p));
  }
  world->touches->Wait(40);
  world->touches->Release(0);
  PlayWatching([&] { Track(s, e); });
  EXPECT_LT(maxOffAxis, 1e-4f);
  EXPECT_EQ(finished, 1);
}

TEST_F(LanceCutGameplayStageTest, AsTheWrongStageTheLanceMovesAndVibratesButOpensNothing)
{
  Build();
  StartAndPlace(false);
  const Vec3 s = Lance();
  world->DragAndHold(world->ScreenOf(s), world->ScreenOf(FarEnd()), 90, 30);
  PlayWatching([] {});
  // The lance has to have travelled, or the unopened fragments below would prove nothing.
  EXPECT_GT(engine::math::Distance(Lance(), s), 0.2f);
  EXPECT_GT(vibrations, 0);
  EXPECT_EQ(stage->OpenedFragmentCount(), 0);
  for (int f = 0; f < world->wound->WoundFragmentCount(); ++f)
    EXPECT_FALSE(world->wound->IsFragmentOpened(f));
  EXPECT_EQ(finished, 0);
}

TEST_F(LanceCutGameplayStageTest, BloodPlaysPerFragmentOnlyWithTheFlag)
{
  for (bool flag : {true, false})
  {
    stage_test::StageSceneOptions options;
    options.bloodParticle = flag;
    Build(options);
    // With one lasting particle per play, the particle count at the end is the number of plays.
    // This has to follow Build, which replaces the stage and its particle system.
    stage_test::OneLastingParticlePerPlay(*stage->bloodParticle);
    StartAndPlace();
    world->DragAndHold(world->ScreenOf(Lance()), world->ScreenOf(FarEnd()), 90, 30);
    PlayWatching([] {});
    EXPECT_EQ(stage->bloodParticle->particleCount(), flag ? world->wound->WoundFragmentCount() : 0)
        << "flag " << flag;
  }
}

TEST_F(LanceCutGameplayStageTest, StoppingPutsTheLanceBackAndARestartResumesFromTheLastTouch)
{
  Build();
  // Read before the stage starts, since placement moves the lance away from here.
  const Vec3 initial = stage->lanceTransform->transform().position();
  StartAndPlace();
  const Vec3 s = Lance();
  const Vec3 e = FarEnd();
  // Half way, then stop.
  world->DragAndHold(world->ScreenOf(s), world->ScreenOf(s + (e - s) * 0.5f), 45, 30);
  PlayWatching([] {});
  const int openedHalfWay = stage->OpenedFragmentCount();
  EXPECT_GT(openedHalfWay, 0);
  // Some fragments must be left, so that the restart has something to open and the finish is still
  // to come.
  EXPECT_LT(openedHalfWay, world->wound->WoundFragmentCount());
  stage->StopGameplayStage();
  EXPECT_FALSE(stage->lanceTransform->activeSelf());
  EXPECT_EQ(stage->lanceTransform->transform().position(), initial);

  // Started again without Prepare, so the stage goes on with the fragments already opened.
  world->Start(*stage);
  for (int i = 0; i < 120 && !stage->IsPlaced(); ++i)
    world->Step();
  // Placed where the last drag began, not at the start again.
  EXPECT_LT(engine::math::Distance(Lance(), s), 1e-3f);
  world->DragAndHold(world->ScreenOf(Lance()), world->ScreenOf(e), 90, 40);
  PlayWatching([] {});
  // The second drag passes the opened half again; a fragment counted twice would push this above
  // the total.
  EXPECT_EQ(stage->OpenedFragmentCount(), world->wound->WoundFragmentCount());
  EXPECT_EQ(finished, 1);
}

} // namespace
