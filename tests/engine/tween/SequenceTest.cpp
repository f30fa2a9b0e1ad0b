/*
 * Builds timelines of tweens, callbacks and gaps on a scene, then steps that scene by hand and
 * checks the values, the order of callbacks and the times at which they ran. Nothing moves until
 * the scene steps, and frames count as sixtieths of a second, so 15 frames are 0.25 s. Tweens
 * write into plain floats and callbacks append to vectors, all held by reference, so these must
 * outlive the steps that use them. A sequence runs even if its handle is dropped; a handle is kept
 * where a test needs to query, extend, restart or kill it.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Half of this is the tolerance for noted times, which ties a callback to one particular frame.
constexpr float kFrame = 1.0f / 60.0f;

class SequenceTest : public ::testing::Test
{
protected:
  // Must stay declared before badge, whose initializer creates an object in it.
  Scene scene;
  Transform& badge = scene.CreateObject("badge").transform();
  float a = 0.0f;
  float b = 0.0f;
  std::vector<std::string> calls;

  // The linear ease is set so that expected values are plain proportions of the elapsed time. The
  // target is captured by reference and must live as long as the tween.
  Tween Linear(float& target, float from, float to, float duration)
  {
    return Tween::FromTo(
               scene, [&target](const float& v) { target = v; }, from, to, duration)
        .SetEase(Ease::Linear);
  }
  TweenCallback Note(std::string what)
  {
    return [this, what] { calls.push_back(what); };
  }
  // When (in seconds of the scene's clock) each note was taken.
  TweenCallback NoteTime(std::vector<float>& times)
  {
    return [this, &times] { times.push_back(scene.time().unscaledTime()); };
  }
};
} // namespace

TEST_F(SequenceTest, AppendedTweensPlayOneAfterAnother)
{
  Sequence::Create(scene).Append(Linear(a, 0, 1, 0.5f)).Append(Linear(b, 0, 1, 0.5f));
  // After 0.25 s the first tween is half done and the second has not begun. At 0.75 s the second
  // is half done, and at 1 s both have finished and left the system.
  scene.StepFrames(15);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  scene.StepFrames(30);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  scene.StepFrames(15);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(scene.System<Tweens>().ActiveCount(), 0);
}

TEST_F(SequenceTest, CallbacksRunInTimelineOrder)
{
  Sequence s =
      Sequence::Create(scene)
          .Append(Linear(a, 0, 1, 0.3f).OnStart(Note("a start")).OnComplete(Note("a done")))
          .AppendCallback(Note("between"))
          .Append(Linear(b, 0, 1, 0.3f).OnStart(Note("b start")).OnComplete(Note("b done")))
          .OnStart(Note("start"))
          .OnComplete(Note("done"))
          .OnKill(Note("kill"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
  // 40 frames are about 0.67 s, just past the 0.6 s timeline. The sequence's own start comes
  // before its first item's and its completion after the last item's; finishing then also runs
  // OnKill.
  scene.StepFrames(40);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "a start", "a done", "between", "b start",
                                             "b done", "done", "kill"}));
}

TEST_F(SequenceTest, AnItemsOwnCompletionMarksItsStep)
{
  // A fade to black whose first half hands over at full black, as the level transition does.
  float alpha = 0.0f;
  std::vector<float> faded;
  std::vector<float> finished;
  Sequence::Create(scene)
      .Append(Linear(alpha, 0, 1, 0.3f).OnComplete(NoteTime(faded)))
      .Append(Linear(alpha, 1, 0, 0.3f))
      .OnComplete(NoteTime(finished));
  scene.StepSeconds(1.0f);
  ASSERT_EQ(faded.size(), 1u);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_NEAR(faded[0], 0.3f, kFrame / 2);
  EXPECT_NEAR(finished[0], 0.6f, kFrame / 2);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
}

TEST_F(SequenceTest, JoinAndInsertPlaceItemsInTime)
{
  std::vector<float> first, joined, inserted, late;
  float c = 0.0f, d = 0.0f;
  // Join starts with the item appended before it, at 0, while Insert takes an absolute time, so c
  // runs from 0.25 to 0.75 s. The callback at 1.5 s lengthens the timeline, which is why the later
  // Append starts there.
  Sequence s = Sequence::Create(scene)
                   .Append(Linear(a, 0, 1, 1.0f).OnComplete(NoteTime(first)))
                   .Join(Linear(b, 0, 1, 0.5f).OnComplete(NoteTime(joined)))
                   .Insert(0.25f, Linear(c, 0, 1, 0.5f).OnComplete(NoteTime(inserted)))
                   .InsertCallback(1.5f, NoteTime(late));
  s.Append(Linear(d, 0, 1, 0.5f)); // after everything so far: at 1.5 s
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  scene.StepFrames(30); // 0.5 s
  EXPECT_NEAR(c, 0.5f, 1e-4f);
  scene.StepSeconds(2.0f);
  EXPECT_NEAR(joined.at(0), 0.5f, kFrame / 2);
  EXPECT_NEAR(inserted.at(0), 0.75f, kFrame / 2);
  EXPECT_NEAR(first.at(0), 1.0f, kFrame / 2);
  EXPECT_NEAR(late.at(0), 1.5f, kFrame / 2);
  EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(SequenceTest, IntervalsAndPrependShiftTheTimeline)
{
  std::vector<float> times;
  // The callbacks first sit at 0 and 0.5 s. The prepended interval moves them to 0.25 and 0.75,
  // and the prepended tween to 0.5 and 1.0.
  Sequence s = Sequence::Create(scene)
                   .AppendCallback(NoteTime(times))
                   .AppendInterval(0.5f)
                   .AppendCallback(NoteTime(times))
                   .PrependInterval(0.25f)
                   .Prepend(Linear(a, 0, 1, 0.25f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  scene.StepSeconds(1.5f);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0], 0.5f, kFrame / 2);
  EXPECT_NEAR(times[1], 1.0f, kFrame / 2);
}

TEST_F(SequenceTest, AnItemsDelayIsPartOfItsPlace)
{
  // Move after a short wait, joined with a scale that starts at once.
  badge.SetLocalPosition(Vec3(0, 100, 0));
  Sequence s = Sequence::Create(scene)
                   .Append(Tween::LocalMove(badge, Vec3(0), 0.5f).SetDelay(0.15f))
                   .Join(Tween::Scale(badge, 2.0f, 0.3f));
  // The delay counts toward the length: 0.15 + 0.5. The joined scale starts at 0, where the move's
  // place begins, and not after its delay.
  EXPECT_NEAR(s.Duration(), 0.65f, 1e-6f);
  scene.StepFrames(6); // 0.1 s
  EXPECT_FLOAT_EQ(badge.localPosition().y, 100.0f);
  EXPECT_GT(badge.localScale().x, 1.0f);
  scene.StepFrames(40);
  EXPECT_FLOAT_EQ(badge.localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(badge.localScale().x, 2.0f);
}

TEST_F(SequenceTest, EndlessPulseRestartsEachLoop)
{
  badge.SetLocalScale(Vec3(1.0f));
  // Loops of -1 never finish, so only the Kill below ends this one.
  Tween pulse = Sequence::Create(scene)
                    .Append(Tween::Scale(badge, 1.2f, 0.5f).SetEase(Ease::Linear))
                    .Append(Tween::Scale(badge, 1.0f, 0.5f).SetEase(Ease::Linear))
                    .SetLoops(-1);
  float lowest = 2.0f, highest = 0.0f;
  for (int i = 0; i < 195; ++i) // 3.25 s
  {
    scene.Step();
    lowest = std::min(lowest, badge.localScale().x);
    highest = std::max(highest, badge.localScale().x);
  }
  // 3.25 s is 0.25 s into a loop, half-way through its rising leg: 1 + 0.2 * 0.5 = 1.1.
  EXPECT_NEAR(badge.localScale().x, 1.1f, 1e-4f); // a quarter into the fourth loop
  // Looser than the others because sampling starts after the first step, when the scale is already
  // 0.2 / 30, about 0.007, above 1.
  EXPECT_NEAR(lowest, 1.0f, 0.01f);
  EXPECT_NEAR(highest, 1.2f, 1e-4f);
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(pulse.CompletedLoops(), 3);
  pulse.Kill();
  EXPECT_EQ(scene.System<Tweens>().ActiveCount(), 0);
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndYoyoPlaysBack)
{
  Sequence::Create(scene).AppendInterval(0.5f).AppendCallback(Note("r")).SetLoops(3);
  Sequence::Create(scene).Append(Linear(a, 0, 1, 1.0f)).SetLoops(2, LoopType::Yoyo);
  // 1.5 s: the yoyo is half a second into its second, backward loop. It ends where it began, so a
  // finishes at 0 and not at 1.
  scene.StepFrames(90);
  EXPECT_NEAR(a, 0.5f, 1e-4f); // on its way back
  scene.StepFrames(60);
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"r", "r", "r"}));
}

TEST_F(SequenceTest, AnEaseOnTheSequenceShapesTheWholeTimeline)
{
  Sequence::Create(scene).Append(Linear(a, 0, 1, 1.0f)).SetEase(Ease::InQuad);
  scene.StepFrames(30);
  // Half the time is a quarter of the timeline under InQuad, and the linear item simply follows
  // that position.
  EXPECT_NEAR(a, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, KillStopsEverythingAndRunsOnlyOnKill)
{
  Sequence s = Sequence::Create(scene)
                   .Append(Linear(a, 0, 1, 0.5f).OnComplete(Note("a done")))
                   .AppendCallback(Note("callback"))
                   .OnComplete(Note("done"))
                   .OnKill(Note("kill"));
  scene.StepFrames(15);
  // A plain kill leaves a where it was and skips both completions; the extra steps afterwards show
  // that nothing resumes.
  s.Kill();
  scene.StepFrames(60);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
}

TEST_F(SequenceTest, KillWithCompletionPlaysTheRestAtOnce)
{
  Sequence s = Sequence::Create(scene)
                   .Append(Linear(a, 0, 1, 0.5f))
                   .AppendCallback(Note("callback"))
                   .Append(Linear(b, 5, 6, 0.5f))
                   .OnComplete(Note("done"));
  scene.StepFrames(5);
  // The tween on b had not started yet, but it must still end at 6, and the callback between the
  // two must still run before the sequence's completion.
  s.Kill(true);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 6.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"callback", "done"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ItemsAreControlledThroughTheirSequence)
{
  LogCapture log;
  Tween item = Linear(a, 0, 1, 1.0f);
  Sequence s = Sequence::Create(scene).Append(item);
  // Both calls on the item are refused with a logged line each, and it stays active. Killing the
  // sequence is what ends it.
  item.Kill();
  item.Pause();
  EXPECT_EQ(log.Count("controlled through its sequence"), 2u);
  EXPECT_TRUE(item.IsActive());
  s.Kill();
  EXPECT_FALSE(item.IsActive());
}

TEST_F(SequenceTest, ChangesAfterTheStartAreRefused)
{
  LogCapture log;
  Tween running = Linear(b, 0, 1, 1.0f);
  Sequence s = Sequence::Create(scene).Append(Linear(a, 0, 1, 1.0f));
  // This step starts both running and s, which is what makes the changes below too late.
  scene.Step();
  s.Append(Linear(a, 0, 2, 1.0f)).AppendCallback(Note("late"));
  // The refused Append must not lengthen the timeline either.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(log.Count("sequence has started"), 2u);
  // One item is already playing and the other is an empty handle; each is turned down with its own
  // message.
  Sequence::Create(scene).Append(running).Append(Tween());
  EXPECT_TRUE(log.Contains("the tween has already started"));
  EXPECT_TRUE(log.Contains("the tween has finished or was killed"));
  EXPECT_TRUE(running.IsActive()); // left alone, still running on its own
}

TEST_F(SequenceTest, NestedSequencesPlayInside)
{
  // Two loops of 0.5 s take up 1 s of the outer timeline, so the whole lasts 1.5 s, or 90 frames.
  Sequence inner = Sequence::Create(scene).Append(Linear(b, 0, 1, 0.5f)).SetLoops(2);
  Sequence::Create(scene).Append(Linear(a, 0, 1, 0.5f)).Append(inner).OnComplete(Note("done"));
  scene.StepFrames(45); // 0.75 s: half-way through the inner first loop
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  scene.StepFrames(45);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, RestartRewindsTheItemsAndReplaysFromTheStart)
{
  Sequence s = Sequence::Create(scene)
                   .AppendCallback(Note("begin"))
                   .Append(Linear(a, 0, 1, 0.5f))
                   .Append(Linear(b, 0, 1, 0.5f));
  scene.StepFrames(45);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  // The values return to their starts at once, without waiting for a step. The callback at time 0
  // runs again only when the scene moves on.
  s.Restart();
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_EQ(calls.size(), 1u); // a rewind runs nothing
  scene.StepFrames(15);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "begin"}));
}
