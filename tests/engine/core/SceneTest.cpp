#include "engine/core/Scene.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
std::vector<std::string>* g_calls = nullptr;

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
  EXPECT_GT(scene.System<Late>().steps, 0);
}
