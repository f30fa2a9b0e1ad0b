/*
 * Drives an Animator through the small controller built by PatientController and checks what it
 * reports back. Each test adds the component to a scene object, sets the controller, then moves it
 * with triggers or Play and advances time by stepping the scene or the animator itself. The
 * current state, the raised events and the record of plays and fired triggers are then compared.
 * The controller has to be set first, because the states and parameters come from it.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// A patient: idle states, operation poses on triggers, a one-shot thumbs-up back to idle.
std::shared_ptr<AnimatorController> PatientController()
{
  auto c = std::make_shared<AnimatorController>();
  c->name = "Patient";
  c->AddTrigger("Idle").AddTrigger("Breathing").AddTrigger("ThumbsUp").AddBool("Lying");
  c->AddState("Empty")
      .AddState("Idle", 2.0f)
      .AddState("Breathing", 3.0f)
      .AddState("ThumbsUp", 1.0f, false);
  // An empty source name lets a trigger act without naming the state it leaves: the tests take
  // ThumbsUp and Breathing from Empty, which has no transition of its own.
  c->AddTriggerTransition("", "Idle", "Idle")
      .AddTriggerTransition("", "Breathing", "Breathing")
      .AddTriggerTransition("", "ThumbsUp", "ThumbsUp")
      .AddExitTransition("ThumbsUp", "Idle");
  // States are indexed in the order they were added, so 3 is ThumbsUp; a state inserted ahead of
  // it would receive the event instead.
  c->layers[0].states[3].events.push_back({1.0f, "ThumbsUpDone"});
  return c;
}
} // namespace

TEST(AnimatorTest, TriggersMoveBetweenStatesAndAreRecorded)
{
  Scene scene;
  auto& animator = scene.CreateObject("patient").AddComponent<Animator>();
  animator.SetController(PatientController());
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Empty"));
  EXPECT_TRUE(animator.playedStates().empty()) << "the default state is not a play";

  std::vector<std::string> events;
  auto connection =
      animator.OnAnimationEvent.Subscribe([&](const std::string& e) { events.push_back(e); });
  static const int kThumbsUp = Animator::StringToHash("ThumbsUp");
  animator.SetTrigger(kThumbsUp);
  scene.Step();
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("ThumbsUp"));
  EXPECT_TRUE(animator.WasTriggerFired("ThumbsUp"));
  EXPECT_FALSE(animator.GetBool(kThumbsUp)) << "the transition used the trigger";
  // ThumbsUp lasts 1 s and does not loop, so 1.05 s runs past its end: the event at 1.0 is raised
  // and the exit transition leads to Idle.
  scene.StepSeconds(1.05f);
  EXPECT_EQ(events, (std::vector<std::string>{"ThumbsUpDone"}));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(animator.WasStatePlayed("ThumbsUp"));
  EXPECT_TRUE(animator.WasStatePlayed("Idle"));

  animator.Play("Empty", 0, 0.0f);
  animator.SetTrigger("Breathing");
  scene.Step();
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Breathing"));
  // The list keeps firing order and holds triggers alone; the Play call above adds no entry.
  EXPECT_EQ(animator.firedTriggers(),
            (std::vector<int>{kThumbsUp, Animator::StringToHash("Breathing")}));
}

TEST(AnimatorTest, PlayStartsAtANormalisedTimeAndRefusesUnknownStates)
{
  Scene scene;
  LogCapture log;
  auto& animator = scene.CreateObject("blob").AddComponent<Animator>();
  animator.SetController(PatientController());
  animator.Play("Idle", 0, 0.25f);
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  animator.Step(1.0f); // half of its 2 s cycle
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime, 0.75f);
  animator.Play("Dance");
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_TRUE(log.Contains("Animator on 'blob': no state with hash"));
  animator.SetBool("Lying", true);
  EXPECT_TRUE(animator.GetBool("Lying"));
  animator.SetTrigger("Missing");
  EXPECT_TRUE(log.Contains("has no parameter"));
  EXPECT_TRUE(animator.WasTriggerFired("Missing")) << "recorded anyway";
}
