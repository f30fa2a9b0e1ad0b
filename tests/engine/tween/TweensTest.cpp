/*
 * Checks how tweens end when something they depend on goes away: their target, their owner, a
 * parent object or the whole scene. A tween or sequence is tied to an object, a few frames are
 * run, something is destroyed, and counters then show whether a callback still ran. Destroy takes
 * effect at the end of a frame, so several tests look at the gap between the request and the
 * removal. Listeners sit on a separate object where they must outlive the target.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Counts what its tweens call back; the calls go through `this`, so a call after destruction
// would read freed memory (and trip the address sanitizer).
class Listener : public Component
{
public:
  int calls = 0;
  TweenCallback Count()
  {
    return [this] { ++calls; };
  }
};

class TweensTest : public ::testing::Test
{
protected:
  // The members below are initialised from the scene in this order, and the listener also needs
  // its watcher object first.
  Scene scene;
  Tweens& tweens = scene.System<Tweens>();
  Object& target = scene.CreateObject("target");
  Object& watcher = scene.CreateObject("watcher");
  Listener& listener = watcher.AddComponent<Listener>();
};
} // namespace

TEST_F(TweensTest, DestroyingTheTargetKillsItsTweensWithoutCallbacks)
{
  // This listener sits on the target itself, so a callback run after the removal would use a
  // destroyed component.
  auto& own = target.AddComponent<Listener>();
  Tween move = Tween::Move(target.transform(), Vec3(10, 0, 0), 1.0f)
                   .OnUpdate(own.Count())
                   .OnComplete(own.Count())
                   .OnKill(own.Count());
  scene.StepFrames(10);
  const int before = own.calls;
  target.Destroy();
  EXPECT_EQ(own.calls, before); // no callback on the way out
  scene.StepFrames(60);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, ATweenOnADyingObjectNoLongerWritesIntoIt)
{
  // Destroyed earlier in the frame (say in Update): the tween phase leaves the object alone.
  Tween::Move(target.transform(), Vec3(10, 0, 0), 1.0f).OnUpdate(listener.Count());
  scene.StepFrames(5);
  const Vec3 at = target.transform().position();
  target.Destroy();
  // Runs the tween phase by itself, without the end-of-frame removal. The object therefore still
  // exists, and its position can be compared.
  tweens.OnTweens(); // what the rest of this frame would do
  EXPECT_EQ(target.transform().position(), at);
  // Five updates from the five frames before Destroy, and none from the phase run by hand.
  EXPECT_EQ(listener.calls, 5);
  scene.Step();
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, DestroyingTheOwnerCancelsItsDelayedCallsAndSequences)
{
  // Counted outside the owner, which is gone when they would run.
  auto ownersCalls = std::make_shared<int>(0);
  const auto countOwners = [ownersCalls] { ++*ownersCalls; };
  Tween call = Tween::DelayedCall(listener, 0.25f, countOwners);
  // Created with a component instead of the scene, the sequence belongs to that component's object
  // and ends with it.
  Sequence::Create(listener).AppendInterval(0.1f).AppendCallback(countOwners);
  bool otherRan = false;
  Tween other = Tween::DelayedCall(scene, 0.25f, [&otherRan] { otherRan = true; });
  // One frame is far short of both due times, 0.1 s and 0.25 s, so nothing has run when the owner
  // goes.
  scene.Step();
  watcher.Destroy();
  scene.StepFrames(30);
  EXPECT_EQ(*ownersCalls, 0) << "neither the delayed call nor the sequence's callback ran";
  EXPECT_FALSE(call.IsActive());
  EXPECT_TRUE(otherRan) << "it belonged to nobody";
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, DestroyingAParentKillsTweensOnItsChildren)
{
  Object& child = target.CreateChild("child");
  // The owner stays alive here, so it is the loss of the animated child that ends the endless
  // spin. The count stays at the three frames before Destroy.
  Tween spin = Tween::LocalRotate(child.transform(), Vec3(0, 180, 0), 1.0f)
                   .SetLoops(-1)
                   .SetOwner(listener)
                   .OnUpdate(listener.Count());
  scene.StepFrames(3);
  target.Destroy();
  scene.StepFrames(3);
  EXPECT_FALSE(spin.IsActive());
  EXPECT_EQ(listener.calls, 3);
}

TEST_F(TweensTest, DestroyingOnlyATargetComponentKillsItsTweens)
{
  auto& own = target.AddComponent<Listener>();
  // FromTo knows nothing about what its setter writes to. SetTarget makes the tie that ends the
  // tween when the component goes while its object lives on.
  Tween fade =
      Tween::FromTo(
          scene, [&own](const float& v) { own.calls = static_cast<int>(v); }, 0.0f, 100.0f, 1.0f)
          .SetTarget(own);
  scene.StepFrames(3);
  own.Destroy();
  scene.StepFrames(3);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, ASequenceDiesWithAnyObjectItAnimates)
{
  Object& other = scene.CreateObject("other");
  Sequence s = Sequence::Create(scene)
                   .Append(Tween::Scale(target.transform(), 2.0f, 0.5f))
                   .Append(Tween::Scale(other.transform(), 2.0f, 0.5f))
                   .AppendCallback(listener.Count())
                   .OnKill(listener.Count());
  // 10 of the first part's 30 frames have run, so the part that animates `other` has not begun.
  // Losing `other` still ends the whole sequence, and the first object keeps its scale of 1 + 5/9.
  scene.StepFrames(10);
  other.Destroy();
  scene.StepFrames(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(listener.calls, 0);
  EXPECT_NEAR(target.transform().localScale().x, 1.0f + 5.0f / 9.0f, 1e-5f); // OutQuad(1/3)
}

TEST_F(TweensTest, KillAllFindsTweensByTarget)
{
  Object& other = scene.CreateObject("other");
  Tween::Move(target.transform(), Vec3(1), 1.0f);
  Tween::Scale(target.transform(), 2.0f, 1.0f);
  Tween::Move(other.transform(), Vec3(5), 1.0f);
  Tween::FromTo(
      scene, [](const float&) {}, 0.0f, 1.0f, 1.0f)
      .SetTarget(target);
  EXPECT_TRUE(tweens.IsTweening(target));
  // Matches the two tweens on the transform component but not the one whose target is the object
  // itself. Passing true completes them, which puts the position at its end value.
  EXPECT_EQ(Tween::KillAll(target.transform(), true), 2);
  EXPECT_EQ(target.transform().position(), Vec3(1));
  EXPECT_EQ(Tween::KillAll(target), 1);
  EXPECT_FALSE(tweens.IsTweening(target));
  EXPECT_EQ(tweens.ActiveCount(), 1);
  EXPECT_EQ(tweens.KillAll(), 1);
}

TEST_F(TweensTest, TweensAliveWhenTheSceneGoesRunNothing)
{
  auto scene2 = std::make_unique<Scene>();
  auto& l = scene2->CreateObject("l").AddComponent<Listener>();
  Tween t = Tween::Move(l.transform(), Vec3(1), 1.0f).OnKill(l.Count()).OnComplete(l.Count());
  Tween::DelayedCall(*scene2, 1.0f, l.Count());
  scene2->StepFrames(2);
  scene2.reset();
  // The handle outlives its scene and must report inactive instead of reaching into it.
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweensTest, KillingATweenOfADyingOwnerRunsNoCallback)
{
  Tween t = Tween::DelayedCall(listener, 1.0f, listener.Count()).OnKill(listener.Count());
  watcher.Destroy(); // asked for; the object goes at the end of the frame
  // On a live owner, completing would run both the delayed call and OnKill. With the owner already
  // marked for destruction both are skipped, and the handle still empties at once.
  t.Kill(true);
  EXPECT_EQ(listener.calls, 0);
  EXPECT_FALSE(t.IsActive());
}
