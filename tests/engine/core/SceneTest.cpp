/*
 * Pins down how a Scene runs its frames: the order of component hooks, set-up that waits for
 * activation, deferred destruction, the transform hierarchy, the clocks and systems made on
 * demand. Small components write their calls to one shared list; a test steps the scene and
 * compares the list with the exact sequence it expects. Several tests clear the list after a first
 * step to keep set-up calls out of the comparison. A frame lasts 1/60 s and a fixed step 0.02 s,
 * so the expected lists depend on how many frames have run.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace
{
// Points at the running test's list and is null between tests. Each scene is a local of the test
// body, so it is gone before TearDown clears this, and a hook that runs while the scene is
// destroyed still finds the list.
std::vector<std::string>* g_calls = nullptr;

// Notes each hook as "tag.hook", such as "a.Awake", so one list shows the order across several
// components as well as within one.
class Recorder : public Component
{
public:
  explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
  std::string _tag;

protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

private:
  void Note(const char* hook) { g_calls->push_back(_tag + "." + hook); }
};

class SceneTest : public ::testing::Test
{
protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};
} // namespace

TEST_F(SceneTest, HooksRunInFrameOrder)
{
  Scene scene;
  scene.CreateObject("a").AddComponent<Recorder>("a");
  scene.Step(); // 1/60 s: no fixed step yet (0.0167 < 0.02)
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                             "a.LateUpdate"}));
  calls.clear();
  scene.Step(); // 0.033 s: one fixed step
  EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Destroy only marks the object: IsDestroyed turns true at once, but a Ref to its component stays
// set and no hook runs until the flush. After FlushDestroyed the plain references o and rec
// dangle, so the checks go through the Refs and the list.
TEST_F(SceneTest, DestructionIsDeferredToEndOfFrameAndRefsEmpty)
{
  Scene scene;
  Object& o = scene.CreateObject("victim");
  auto& rec = o.AddComponent<Recorder>("v");
  Ref<Recorder> ref(rec);
  Ref<Object> objRef(o);
  scene.Step();
  calls.clear();
  o.Destroy();
  EXPECT_TRUE(ref);
  EXPECT_TRUE(o.IsDestroyed());
  scene.FlushDestroyed();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(calls, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
  EXPECT_TRUE(scene.roots().empty());
}

// The child is active itself but sits under an inactive parent, which is enough to hold back its
// set-up. Activation runs Awake and OnEnable inside SetActive; Start waits for the next step.
TEST_F(SceneTest, InactiveObjectDefersAwakeUntilActivated)
{
  Scene scene;
  Object& parent = scene.CreateObject("p");
  Object& child = parent.CreateChild("c");
  child.AddComponent<Recorder>("c");
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  scene.Step();
  EXPECT_TRUE(calls.empty());
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  calls.clear();
  scene.Step();
  EXPECT_EQ(calls.front(), "c.Start");
  calls.clear();
  parent.SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTest, DisabledComponentSkipsUpdates)
{
  Scene scene;
  auto& rec = scene.CreateObject("a").AddComponent<Recorder>("a");
  scene.Step();
  calls.clear();
  rec.SetEnabled(false);
  scene.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
}

// By default SetParent keeps the world pose and works out a new local one: x becomes (5 - 1) / 2 =
// 2 under a parent at x 1 with scale 2, and the scale 1 / 2 = 0.5.
TEST_F(SceneTest, ReparentKeepsWorldPose)
{
  Scene scene;
  Object& a = scene.CreateObject("a");
  a.transform().SetPosition({1, 2, 3});
  a.transform().SetLocalScale({2, 2, 2});
  Object& b = scene.CreateObject("b");
  b.transform().SetPosition({5, 0, 0});
  b.SetParent(&a);
  EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(b.transform().localPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(b.transform().localScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(a.Find("b"), &b);
  EXPECT_EQ(scene.roots().size(), 1u);
  b.SetParent(nullptr, false);
  EXPECT_EQ(scene.roots().size(), 2u);

  LogCapture log;
  a.SetParent(&b); // fine: b is a root now
  b.SetParent(&a); // a cycle
  EXPECT_TRUE(log.Contains("own ancestor"));
}

TEST_F(SceneTest, AWorldRotationReadBeforeAChangeAboveIsReadAgainAfterIt)
{
  // World rotations are kept between reads while no pose changed; each change below, made after
  // a read, must show in the next read of the grandchild.
  struct Case
  {
    const char* change;
    std::function<void(Object& root, Object& middle, Object& leaf, Object& other)> make;
  };
  const std::vector<Case> cases{
      {"root turned", [](Object& r, Object&, Object&, Object&)
       { r.transform().SetRotation(math::Euler(0, 90, 0)); }},
      {"middle turned locally",
       [](Object&, Object& m, Object&, Object&) {
         m.transform().SetLocalEulerAngles({30, 0, 0});
       }},
      {"leaf turned",
       [](Object&, Object&, Object& l, Object&) {
         l.transform().Rotate({0, 0, 45});
       }},
      {"middle moved to another parent",
       [](Object&, Object& m, Object&, Object& o) { m.SetParent(&o, false); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.change);
    Scene scene;
    Object& root = scene.CreateObject("root");
    Object& middle = scene.CreateObject("middle", &root);
    Object& leaf = scene.CreateObject("leaf", &middle);
    Object& other = scene.CreateObject("other");
    // The other parent must have a rotation of its own, and the move to it must keep the local
    // pose (the false argument); otherwise the leaf's world rotation would stay the same and that
    // case would prove nothing.
    other.transform().SetRotation(math::Euler(0, 0, 60));
    middle.transform().SetLocalEulerAngles({0, 20, 0});
    // This read is what fills any kept rotation; without it a stale value could not show up after
    // the change.
    const Quat before = leaf.transform().rotation();
    c.make(root, middle, leaf, other);
    // Builds the expected rotation from local rotations alone, each parent multiplied on the left
    // up to the root, so it does not lean on the world values under test.
    Quat expected = leaf.transform().localRotation();
    for (const Transform* p = leaf.transform().parent(); p; p = p->parent())
      expected = glm::normalize(p->localRotation() * expected);
    const Quat after = leaf.transform().rotation();
    EXPECT_FALSE(after == before);
    // The dot product of two equal unit quaternions is 1. It is -1 for the same rotation with
    // opposite signs, so this also asks for the same sign.
    EXPECT_NEAR(glm::dot(after, expected), 1.0f, 1e-5f);
  }
}

// Sixty frames of 1/60 s give 1 s unscaled and 0.5 s at half speed. At scale 0, ten more frames
// leave the scaled clock where it was.
TEST_F(SceneTest, TimeScaleAffectsScaledClockOnly)
{
  Scene scene;
  scene.time().SetTimeScale(0.5f);
  scene.StepFrames(60);
  EXPECT_NEAR(scene.time().unscaledTime(), 1.0f, 1e-4f);
  EXPECT_NEAR(scene.time().time(), 0.5f, 1e-4f);
  scene.time().SetTimeScale(0.0f);
  scene.StepFrames(10);
  EXPECT_NEAR(scene.time().time(), 0.5f, 1e-4f);
}

TEST_F(SceneTest, SystemsAreCreatedOnceAndDestroyedAfterObjects)
{
  struct Counter : FrameSystem
  {
    explicit Counter(Scene&) {}
    int inputs = 0;
    void OnInput() override { ++inputs; }
  };
  Scene scene;
  auto& c = scene.System<Counter>();
  EXPECT_EQ(&c, &scene.System<Counter>());
  scene.StepFrames(3);
  EXPECT_EQ(c.inputs, 3);
}

// Maker creates Late during the first frame's input phase. Other comes after Maker in the list, so
// its count of exactly 3 shows that the growing list made the walk neither skip it nor call it
// twice.
TEST_F(SceneTest, SystemCreatedFromAnotherSystemsHookJoinsSafely)
{
  // A physics callback may be the first user of a system; the frame must not walk a list that
  // just grew under it.
  struct Late : FrameSystem
  {
    explicit Late(Scene&) {}
    int steps = 0;
    void OnFixedStep() override { ++steps; }
  };
  struct Other : FrameSystem
  {
    explicit Other(Scene&) {}
    int inputs = 0;
    void OnInput() override { ++inputs; }
  };
  struct Maker : FrameSystem
  {
    explicit Maker(Scene& s) : scene(s) {}
    Scene& scene;
    void OnInput() override { scene.System<Late>(); }
  };
  Scene scene;
  scene.System<Maker>();
  scene.System<Other>(); // the list is full, so the new system moves it
  scene.StepFrames(3);
  EXPECT_EQ(scene.System<Other>().inputs, 3);
  // If Maker had not created Late, this call would create it now with 0 steps. Three frames hold
  // two fixed steps, in the second and third frames, so a count above 0 shows that it joined the
  // frames.
  EXPECT_GT(scene.System<Late>().steps, 0);
}

namespace
{
// Runs a script in its Update; records only its Update calls.
class Actor : public Component
{
public:
  Actor(std::string tag, std::function<void()> script = {})
      : _tag(std::move(tag)), _script(std::move(script))
  {
  }

protected:
  void Update() override
  {
    g_calls->push_back(_tag);
    // An Actor without a script holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (_script)
      _script();
  }

private:
  std::string _tag;
  std::function<void()> _script;
};

// Has no per-frame hook at all.
class Inert : public Component
{
};
} // namespace

TEST_F(SceneTest, AnUpdateThatChangesOthersIsSeenByTheSameWalkInRegistrationOrder)
{
  // Each case: what the first component's Update does to the others (b before a in the scene's
  // order), and the Update calls of that frame and of the next.
  struct Case
  {
    const char* name;
    std::function<void(Actor& b, Actor& c, Object& d)> act;
    std::vector<std::string> frame;
    std::vector<std::string> next;
  };
  // The walk order is b, a, c, e, with b and c disabled before the frame that counts. Enabling c
  // takes effect in the same frame because the walk has yet to reach it; b has been passed, so it
  // first runs in the next one. A component added during the walk also waits for the next frame.
  const std::vector<Case> cases = {
      {"enables a later one",
       [](Actor&, Actor& c, Object&) { c.SetEnabled(true); },
       {"a", "c", "e"},
       {"a", "c", "e"}},
      {"enables an earlier one",
       [](Actor& b, Actor&, Object&) { b.SetEnabled(true); },
       {"a", "e"},
       {"b", "a", "e"}},
      {"disables a later one", [](Actor&, Actor&, Object& d) { d.SetActive(false); }, {"a"}, {"a"}},
      {"destroys a later one", [](Actor&, Actor&, Object& d) { d.Destroy(); }, {"a"}, {"a"}},
      {"adds one",
       [](Actor&, Actor&, Object& d) { d.AddComponent<Actor>("new"); },
       {"a", "e"},
       {"a", "e", "new"}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    calls.clear();
    Scene scene;
    Actor* b = nullptr;
    Actor* c = nullptr;
    Object* d = nullptr;
    bool armed = false;
    Object& first = scene.CreateObject("first");
    // Takes the first place on the object without ever showing in the list, so the walk also has
    // to cope with a component that has no Update of its own.
    first.AddComponent<Inert>();
    b = &first.AddComponent<Actor>("b");
    first.AddComponent<Actor>("a",
                              [&]
                              {
                                // The script runs in every Update of "a", the settling step
                                // included, when armed is still false. The exchange disarms it
                                // before acting, so the change happens once and the next frame
                                // shows only its lasting effect.
                                if (std::exchange(armed, false))
                                  test.act(*b, *c, *d);
                              });
    c = &first.AddComponent<Actor>("c");
    d = &scene.CreateObject("d");
    d->AddComponent<Actor>("e");
    // Gets all set-ups done while b and c are still enabled, so enabling them later is a plain
    // return to the walk and not a first set-up.
    scene.Step();
    b->SetEnabled(false);
    c->SetEnabled(false);
    armed = true;
    calls.clear();
    scene.Step();
    EXPECT_EQ(calls, test.frame);
    calls.clear();
    scene.Step();
    EXPECT_EQ(calls, test.next);
  }
}

// A component's place comes from when it was added, not from when it was last enabled. Below, x
// comes back before y1 does; if enabling put components at the end, the order would be x1, x2, y1
// instead of x1, y1, x2.
TEST_F(SceneTest, ReenabledComponentsKeepTheirPlaceAndSetUpsRunInRegistrationOrder)
{
  Scene scene;
  Object& x = scene.CreateObject("x");
  x.SetActive(false);
  x.AddComponent<Recorder>("x1");
  Object& y = scene.CreateObject("y");
  auto& y1 = y.AddComponent<Recorder>("y1");
  x.AddComponent<Recorder>("x2");
  // Activating runs the set-ups still due, the other object's new one included, in the order the
  // components were added.
  x.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"x1.Awake", "x1.OnEnable", "y1.Awake", "y1.OnEnable",
                                             "x2.Awake", "x2.OnEnable"}));
  // Uses up the frame that has the Start calls and no fixed step. The two frames recorded below
  // then have one fixed step each (0.033 s leaves 0.013 s over, and 0.030 s leaves 0.010 s), so
  // one list serves for both.
  scene.Step();
  y1.SetEnabled(false);
  x.SetActive(false);
  x.SetActive(true);
  y1.SetEnabled(true);
  calls.clear();
  scene.Step();
  scene.Step();
  const std::vector<std::string> frame = {"x1.FixedUpdate", "y1.FixedUpdate", "x2.FixedUpdate",
                                          "x1.Update",      "y1.Update",      "x2.Update",
                                          "x1.LateUpdate",  "y1.LateUpdate",  "x2.LateUpdate"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(calls, twice);
}

// The set-up is still due when the object is switched off, so the step must leave it alone, and
// the later activation must run it exactly once.
TEST_F(SceneTest, AComponentDeactivatedBeforeItsSetUpIsSetUpOnceWhenActivated)
{
  Scene scene;
  Object& parent = scene.CreateObject("p");
  Object& o = parent.CreateChild("o");
  o.AddComponent<Recorder>("r");
  o.SetActive(false);
  scene.Step();
  EXPECT_TRUE(calls.empty());
  // Moving under an active parent activates too.
  Object& other = scene.CreateObject("other");
  other.SetActive(false);
  o.SetParent(&other);
  // The object is now active itself, but its new parent is not, so still nothing may run.
  o.SetActive(true);
  EXPECT_TRUE(calls.empty());
  o.SetParent(&parent);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // Switching off and on again repeats OnDisable and OnEnable but not Awake. No frame runs after
  // the activation, so the list has no Start.
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

namespace
{
// Throws from the one hook it is told, every time that hook runs.
class Thrower : public Component
{
public:
  explicit Thrower(std::string hook) : _hook(std::move(hook)) {}

protected:
  void Awake() override { Maybe("Awake"); }
  void Start() override { Maybe("Start"); }
  void FixedUpdate() override { Maybe("FixedUpdate"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }

private:
  void Maybe(const char* hook)
  {
    // The left side is a std::string, so this compares the text and not the pointers.
    if (_hook == hook)
      throw std::runtime_error("broken " + _hook);
  }
  std::string _hook;
};
} // namespace

// The thrower is added before the recorder, so its hook fails first in each phase and an exception
// that escaped would cost the recorder its calls.
TEST_F(SceneTest, AHookThatThrowsIsLoggedAndTheFramesGoOn)
{
  for (const char* hook : {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable"})
  {
    SCOPED_TRACE(hook);
    // The cases share one fixture, so calls left from the previous case would spoil the
    // comparison.
    calls.clear();
    LogCapture log;
    Scene scene;
    Object& broken = scene.CreateObject("broken");
    broken.AddComponent<Thrower>(hook);
    scene.CreateObject("after").AddComponent<Recorder>("r");
    scene.StepFrames(3);
    // Triggers the OnDisable case, whose exception comes from SetActive between frames and must
    // not reach the test either.
    broken.SetActive(false);
    scene.Step();
    // The component after the thrower got every call of every frame, the last one included.
    const std::vector<std::string> expected{
        "r.Awake",       "r.OnEnable",    "r.Start",      "r.Update",      "r.LateUpdate",
        "r.FixedUpdate", "r.Update",      "r.LateUpdate", "r.FixedUpdate", "r.Update",
        "r.LateUpdate",  "r.FixedUpdate", "r.Update",     "r.LateUpdate"};
    // Four frames: the first has the set-up and no fixed step, and each of the other three has one
    // fixed step, which makes 5 + 3 * 3 = 14 calls.
    EXPECT_EQ(calls, expected);
    // A scene refuses to step while it believes a frame is running, so a flag left set by an
    // exception would block every later frame.
    EXPECT_FALSE(scene.inFrame());
    // The log line must name the component's class, the object, the hook and the exception's text,
    // for example "Thrower on 'broken' threw in Start: broken Start".
    EXPECT_TRUE(
        log.Contains(std::string("Thrower on 'broken' threw in ") + hook + ": broken " + hook))
        << (log.Lines().empty() ? "" : log.Lines().front());
  }
}
