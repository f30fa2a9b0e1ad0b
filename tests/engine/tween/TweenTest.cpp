/*
 * Drives tweens through a real Scene by stepping it a counted number of frames, then compares the
 * written value, the handle's state and the callbacks run with figures worked out by hand. Time
 * comes from the frame count, so 30 frames are half a second and no clock is involved. Most tests
 * build a tween through the fixture's helpers, step the scene, act on the handle and step again.
 * An effect that is checked without another step, such as a kill or a restart, has to happen
 * inside the call itself.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// The scene is declared first because the object and transform references below are initialised
// from it. GoogleTest builds a new fixture for each test, so no tween or recorded call carries
// over.
class TweenTest : public ::testing::Test
{
protected:
  Scene scene;
  Object& object = scene.CreateObject("thing");
  Transform& transform = object.transform();
  float value = 0.0f;
  std::vector<std::string> calls;

  // The setter captures the fixture and writes into `value`, so a test reads the tween's latest
  // output there. Ease, loops and callbacks are left at their defaults for the test to chain on.
  Tween Value(float from, float to, float duration)
  {
    return Tween::FromTo(
        scene, [this](const float& v) { value = v; }, from, to, duration);
  }
  TweenCallback Note(std::string what)
  {
    // The text is captured by copy because the callback runs long after this call has returned.
    return [this, what] { calls.push_back(what); };
  }
  // Every frame is exactly 1/60 s.
  void Frames(int n) { scene.StepFrames(n); }
};

// Test component with the members Fade / Fill look for.
class Panel : public Component
{
public:
  float alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a; }
  float fillAmount() const { return _fill; }
  void SetFillAmount(float f) { _fill = f; }

private:
  float _alpha = 1.0f;
  float _fill = 0.0f;
};

// Makes its tween in Start, so the tween is born during a frame instead of between frames as in
// the other tests.
class Mover : public Component
{
public:
  bool arrived = false;
  Tween tween;

protected:
  void Start() override
  {
    tween = Tween::Move(transform(), Vec3(0, 3, 0), 1.0f)
                .SetEase(Ease::Linear)
                .OnComplete([this] { arrived = true; });
  }
};
} // namespace

TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
  // With no ease set, half the duration gives 1 - (1 - 0.5)^2 = 0.75, where a linear tween would
  // give 0.5.
  Value(0.0f, 1.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(value, 0.75f, 1e-4f); // OutQuad(0.5)
}

TEST_F(TweenTest, SetEaseAndCustomCurve)
{
  float linear = 0.0f;
  float custom = 0.0f;
  Tween::FromTo(
      scene, [&](const float& v) { linear = v; }, 0.0f, 10.0f, 1.0f)
      .SetEase(Ease::Linear);
  Tween::FromTo(
      scene, [&](const float& v) { custom = v; }, 0.0f, 10.0f, 1.0f)
      .SetEase([](float t) { return t * t * t; });
  // Half-way, the linear tween is at 10 * 0.5 = 5 and the cubic one at 10 * 0.5^3 = 1.25.
  Frames(30);
  EXPECT_NEAR(linear, 5.0f, 1e-3f);
  EXPECT_NEAR(custom, 1.25f, 1e-3f);
}

TEST_F(TweenTest, MoveFromACallerComponentReachesItsTargetAndCompletesOnce)
{
  auto& mover = object.AddComponent<Mover>();
  scene.Step(); // Start makes the tween; it advances in the same frame's tween phase
  EXPECT_NEAR(transform.position().y, 3.0f / 60.0f, 1e-4f);
  // The step above was frame 1, so these 59 make the full 60 frames of the one-second move.
  Frames(59);
  EXPECT_TRUE(mover.arrived);
  EXPECT_FLOAT_EQ(transform.position().y, 3.0f);
  EXPECT_FALSE(mover.tween.IsActive());
}

TEST_F(TweenTest, CallbacksRunInOrder)
{
  // Two loops of 30 frames fill the 60 frames exactly. The last loop's step callback comes before
  // the completion, and the kill callback closes the list even though nobody called Kill.
  Value(0, 1, 0.5f)
      .SetLoops(2)
      .OnStart(Note("start"))
      .OnStepComplete(Note("step"))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Frames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "step", "step", "complete", "kill"}));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds)
{
  Tween t = Tween::Move(transform, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  // 15 frames are 0.25 s, still inside the 0.5 s delay, so nothing is written and the progress
  // stays at 0.
  Frames(15);
  EXPECT_FLOAT_EQ(transform.position().x, 0.0f);
  EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.0f);
  transform.SetPosition(Vec3(4, 0, 0)); // moved by someone else during the delay
  Frames(45);                           // 1 s: half-way through the tween
  // From 4 to 10, half-way is 7. A start value read when the tween was made would give 5 instead.
  // The elapsed time below leaves out the delay: 1 s has passed but 0.5 s is reported.
  EXPECT_NEAR(transform.position().x, 7.0f, 1e-3f);
  EXPECT_NEAR(t.ElapsedPercentage(), 0.5f, 1e-4f);
  EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillWithoutCompletionRunsOnlyOnKill)
{
  Tween t = Value(0, 1, 1.0f)
                .SetEase(Ease::Linear)
                .OnUpdate([] {})
                .OnComplete(Note("complete"))
                .OnKill(Note("kill"));
  Frames(30);
  // A plain kill leaves the value where the last frame put it and empties the handle at once,
  // without waiting for a frame.
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  Frames(60);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  t.Kill(); // an empty handle ignores everything
  t.Restart();
  EXPECT_EQ(scene.System<Tweens>().ActiveCount(), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsOnComplete)
{
  Tween t = Value(0, 1, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
  Frames(10);
  // The end value and both callbacks are expected straight after this call. The 60 further frames
  // then show that neither callback runs a second time.
  t.Kill(true);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
  Frames(60);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, KillWithCompletionBeforeTheFirstAdvanceStillReadsTheStart)
{
  transform.SetPosition(Vec3(1, 2, 3));
  // Completion skips the rest of the delay too. The tween has not advanced yet, so its start must
  // be read here before the end can be applied.
  Tween::Move(transform, Vec3(5, 5, 5), 2.0f).SetDelay(1.0f).Complete();
  EXPECT_EQ(transform.position(), Vec3(5, 5, 5));
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop)
{
  int steps = 0;
  Tween t = Value(0, 1, 1.0f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  // 90 frames are 1.5 loops, so one step callback has already run. Completing finishes the loop in
  // progress, which brings the count to 2.
  Frames(90); // in the second (backward) loop
  t.Complete();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(value, 0.0f); // a yoyo's second loop ends at the start value
  EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, KillWithCompletionFromItsOwnCallbackWaitsForTheCallback)
{
  // Declared before the tween is built so that the callback can capture the handle by reference
  // and kill its own tween.
  Tween t;
  int completes = 0;
  t = Value(0, 1, 1.0f)
          .OnUpdate(
              [&]
              {
                // Under the default ease, frame 7 is the first to pass 0.2: 1 - (53/60)^2 is about
                // 0.22. The kill is asked for while this very callback is running, and completion
                // must still happen exactly once.
                if (value > 0.2f)
                  t.Kill(true);
              })
          .OnComplete([&] { ++completes; });
  Frames(20);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

// The fields hold the expected value after 0.25, 1.25 and 2.25 seconds and after the last loop.
// `at225` is compared for three-loop cases alone, since a two-loop tween is over by then.
struct LoopCase
{
  LoopType type;
  int loops;
  float at25, at125, at225, atEnd;
};

TEST_F(TweenTest, LoopTypes)
{
  // At 1.25 s each type is a quarter into its second loop: Restart is back at 0.25, Yoyo runs
  // backward from 1 to 0.75, and Incremental adds the finished loop for 1.25. An even number of
  // Yoyo loops ends at the start value.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 0.25f, 0.25f, 0.25f, 1.0f},
      {LoopType::Yoyo, 3, 0.25f, 0.75f, 0.25f, 1.0f},
      {LoopType::Yoyo, 2, 0.25f, 0.75f, 0.0f, 0.0f},
      {LoopType::Incremental, 3, 0.25f, 1.25f, 2.25f, 3.0f},
  };
  for (const auto& c : cases)
  {
    // A scene per case keeps the final count of active tweens to this case's own. The -1 below
    // lies outside every expected value, so a setter that is never called shows up as a failure.
    Scene s;
    float v = -1.0f;
    Tween::FromTo(
        s, [&](const float& x) { v = x; }, 0.0f, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type);
    const int type = static_cast<int>(c.type);
    s.StepFrames(15);
    EXPECT_NEAR(v, c.at25, 1e-4f) << type << " x" << c.loops;
    s.StepFrames(60);
    EXPECT_NEAR(v, c.at125, 1e-4f) << type << " x" << c.loops;
    s.StepFrames(60);
    if (c.loops == 3)
    {
      EXPECT_NEAR(v, c.at225, 1e-4f) << type << " x" << c.loops;
    }
    // The total is now 195 frames, 3.25 s, which is past the end of three one-second loops.
    s.StepFrames(60);
    EXPECT_NEAR(v, c.atEnd, 1e-4f) << type << " x" << c.loops;
    EXPECT_EQ(s.System<Tweens>().ActiveCount(), 0) << type << " x" << c.loops;
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete)
{
  int steps = 0;
  Tween t = Value(0, 1, 0.5f).SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete(Note("c"));
  // 10 s over loops of 0.5 s gives the 20 steps expected below.
  scene.StepSeconds(10.0f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(t.CompletedLoops(), 20);
  EXPECT_TRUE(calls.empty());
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstAdvance)
{
  Tween t = Value(0, 7, 0.0f).OnComplete(Note("complete"));
  Tween::DelayedCall(scene, 0.0f, Note("call"));
  // Making a tween writes nothing; even one without duration waits for the next tween phase. The
  // two callbacks then run in the order in which their tweens were made.
  EXPECT_FLOAT_EQ(value, 0.0f);
  scene.Step();
  EXPECT_FLOAT_EQ(value, 7.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "call"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweenMadeInACallbackStartsInTheNextFrame)
{
  float second = 0.0f;
  Value(0, 1, 0.0f)
      .OnComplete(
          [&]
          {
            Tween::FromTo(
                scene, [&](const float& v) { second = v; }, 0.0f, 1.0f, 0.0f);
          });
  // The inner tween is added while this frame's tweens are being advanced, so it must wait a frame
  // although its duration is zero.
  scene.Step();
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FLOAT_EQ(second, 0.0f);
  scene.Step();
  EXPECT_FLOAT_EQ(second, 1.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly)
{
  float unscaled = 0.0f;
  int realTimeCalls = 0;
  int scaledCalls = 0;
  Value(0, 1, 1.0f).SetEase(Ease::Linear);
  Tween::FromTo(
      scene, [&](const float& v) { unscaled = v; }, 0.0f, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUnscaled();
  // A delayed call ignores the time scale by default; passing false, as in the next one, makes it
  // follow scaled time.
  Tween::DelayedCall(scene, 0.25f, [&] { ++realTimeCalls; });
  Tween::DelayedCall(
      scene, 0.25f, [&] { ++scaledCalls; }, false);
  scene.time().SetTimeScale(0.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
  EXPECT_EQ(realTimeCalls, 1);
  EXPECT_EQ(scaledCalls, 0);
  // Both scaled timers resume from zero. At half speed the 0.25 s call needs 30 of the 60 frames,
  // and the tween reaches 0.5.
  scene.time().SetTimeScale(0.5f);
  Frames(60); // 0.5 s of scaled time
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, DelayedCallRunsAfterItsDelayInRealTime)
{
  int runs = 0;
  Tween::DelayedCall(scene, 0.25f, [&] { ++runs; });
  Frames(14);
  EXPECT_EQ(runs, 0);
  Frames(1); // 15 frames = 0.25 s
  EXPECT_EQ(runs, 1);
  Frames(30);
  EXPECT_EQ(runs, 1);
}

TEST_F(TweenTest, PausePlayAndRestart)
{
  int starts = 0;
  Tween t = Value(0, 1, 1.0f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  Frames(30);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  // Play continues from the paused position: 30 frames before the pause plus 15 now make 0.75.
  t.Play();
  Frames(15);
  EXPECT_NEAR(value, 0.75f, 1e-4f);
  // The start value is written inside the call, before any frame. OnStart is not run again, so the
  // count below stays at 1.
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0.0f);
  Frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, RestartFromOnCompletePlaysAgain)
{
  int completes = 0;
  Tween t;
  t = Value(0, 1, 0.5f)
          .OnComplete(
              [&]
              {
                // Restarting inside the completion callback keeps the tween alive. Three runs of
                // 30 frames fit into the 100 frames, and the third completion lets it end.
                if (++completes < 3)
                  t.Restart();
              });
  Frames(100);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TransformTweens)
{
  Object& other = scene.CreateObject("other");
  // Rotation and scale run side by side on one transform because they write different properties.
  Tween::Rotate(transform, Vec3(0, 90, 0), 1.0f).SetEase(Ease::Linear);
  Tween::Scale(transform, 3.0f, 1.0f).SetEase(Ease::Linear);
  Tween::LocalMove(other.transform(), Vec3(0, 0, 8), 1.0f).SetEase(Ease::Linear);
  Frames(30);
  // Comparing the angle between rotations avoids the sign problem of quaternions, where q and -q
  // are the same rotation.
  EXPECT_NEAR(math::Angle(transform.rotation(), math::Euler(0, 45, 0)), 0.0f, 0.05f);
  EXPECT_NEAR(transform.localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(other.transform().localPosition().z, 4.0f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(math::Angle(transform.rotation(), math::Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, IntAndColorValues)
{
  int coins = 0;
  Color colour = Color::Black();
  Tween::To(
      scene, [&] { return coins; }, [&](const int& c) { coins = c; }, 100, 1.0f)
      .SetEase(Ease::Linear);
  Tween::To(
      scene, [&] { return colour; }, [&](const Color& c) { colour = c; }, Color::White(), 1.0f)
      .SetEase(Ease::Linear);
  Frames(20);
  EXPECT_EQ(coins, 33); // 33.3 rounds down
  EXPECT_NEAR(colour.g, 1.0f / 3.0f, 1e-4f);
  Frames(40);
  EXPECT_EQ(coins, 100);
  EXPECT_EQ(colour, Color::White());
}

// One sample of the punch curve: progress, shape settings and the expected factor.
struct PunchCase
{
  float t;
  int vibrato;
  float elasticity;
  float expected; // times the punch
};

TEST_F(TweenTest, PunchOffsetShape)
{
  // With vibrato 0 the curve is one half-wave, sin(pi * t), hence 0.7071 at a quarter. Vibrato 1
  // gives three half-waves with heights 1, 2/3 and 1/3, and elasticity scales the one that swings
  // backward.
  const PunchCase cases[] = {
      {0.0f, 0, 0.0f, 0.0f},
      {0.5f, 0, 0.0f, 1.0f},
      {0.25f, 0, 1.0f, 0.7071068f},
      {1.0f, 0, 1.0f, 0.0f},
      {1.0f / 6.0f, 1, 0.5f, 1.0f},  // first of three half-waves
      {0.5f, 1, 0.5f, -1.0f / 3.0f}, // second: 2/3 high, half as far back
      {0.5f, 1, 0.0f, 0.0f},         // no elasticity: never below start
      {5.0f / 6.0f, 1, 0.5f, 1.0f / 3.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Tween::PunchOffset(Vec3(0, 2, 0), c.t, c.vibrato, c.elasticity).y, 2 * c.expected,
                1e-5f)
        << "t " << c.t << " vibrato " << c.vibrato << " elasticity " << c.elasticity;
}

TEST_F(TweenTest, PunchScaleSwingsOutAndBack)
{
  transform.SetLocalScale(Vec3(1.0f));
  // 0.1 s is 6 frames. The punch is added to the current scale, so the peak is 1 + 1.1 = 2.1, and
  // an axis with no punch keeps its value.
  Tween::PunchScale(transform, Vec3(0, 1.1f, 0), 0.1f, 0, 0.0f).SetEase(Ease::Linear);
  Frames(3); // half-way
  EXPECT_NEAR(transform.localScale().y, 2.1f, 1e-4f);
  Frames(3);
  EXPECT_NEAR(transform.localScale().y, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(transform.localScale().x, 1.0f);
}

TEST_F(TweenTest, EndlessPunchRestartsFromTheSameBase)
{
  transform.SetLocalScale(Vec3(1.0f));
  // Vibrato 0 has no backward half-wave, so the scale never drops below 1 even with full
  // elasticity. The default ease shifts the moment of the peak but not its height.
  Tween::PunchScale(transform, Vec3(0.07f), 1.0f, 0, 1.0f).SetLoops(-1);
  float highest = 0.0f;
  for (int i = 0; i < 300; ++i)
  {
    scene.Step();
    highest = std::max(highest, transform.localScale().x);
    EXPECT_GE(transform.localScale().x, 1.0f - 1e-5f);
  }
  EXPECT_NEAR(highest, 1.07f, 1e-3f);
  EXPECT_NEAR(transform.localScale().x, 1.0f, 1e-4f); // 5 whole loops
}

TEST_F(TweenTest, FadeAndFillDriveAComponentAndDieWithIt)
{
  auto& panel = object.AddComponent<Panel>();
  Tween fade = Tween::Fade(panel, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tween fill = Tween::Fill(panel, 1.0f, 2.0f).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(panel.alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(panel.fillAmount(), 0.25f, 1e-4f);
  // Both tweens have the panel as their target, so one call finds them and returns how many it
  // killed.
  EXPECT_EQ(Tween::KillAll(panel), 2);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(fill.IsActive());
}

TEST_F(TweenTest, ACallbackThatThrowsDropsItsTweenWithALogLine)
{
  // The capture must exist before the step that logs. The exception must not leave Step, or the
  // test would end there.
  LogCapture log;
  Tween t = Value(0, 1, 1.0f).OnUpdate([] { throw std::runtime_error("bad handler"); });
  scene.Step();
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Contains("bad handler"));
}

TEST_F(TweenTest, TimingCannotChangeOnceStarted)
{
  LogCapture log;
  Tween t = Value(0, 1, 1.0f);
  scene.Step();
  // After the first advance both setters leave the timing alone and log one line each. They still
  // return the tween, so the chain goes on working.
  t.SetDelay(5.0f).SetLoops(3);
  EXPECT_FLOAT_EQ(t.Delay(), 0.0f);
  EXPECT_EQ(t.Loops(), 1);
  EXPECT_EQ(log.Count("ignored"), 2u);
}

TEST_F(TweenTest, ACallbackMayReplaceItselfWhileRunning)
{
  int first = 0, second = 0;
  Tween t;
  // The 64-character string is too long for the usual in-place string buffer, so it normally lives
  // on the heap. Destroying the running closure too early would then free memory that the last
  // check still reads.
  t = Value(0, 1, 1.0f)
          .OnUpdate(
              [&, big = std::string(64, 'x')]
              {
                ++first;
                t.OnUpdate([&] { ++second; });
                EXPECT_EQ(big.size(), 64u); // still alive after the replacement
              });
  Frames(3);
  EXPECT_EQ(first, 1);
  // The replacement takes over from the next frame: frame 1 runs the old callback, frames 2 and 3
  // the new one.
  EXPECT_EQ(second, 2);
}

namespace
{
// Turns "does this call compile?" into a true or false value; the call inside is never run.
template <class Get, class T>
concept CanTweenTo = requires(Scene& s, Get get, void (*set)(const T&), T end)
{
  Tween::To(s, get, set, end, 1.0f);
};
} // namespace
// The end value's type must match the getter's: an int literal for a float property is refused.
static_assert(CanTweenTo<float (*)(), float>);
static_assert(!CanTweenTo<float (*)(), int>);
