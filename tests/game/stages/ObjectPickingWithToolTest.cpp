#include "game/stages/ObjectPickingWithTool.h"

#include "game/stages/PickingTestScene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using engine::Vec2;
using engine::Vec3;

class ObjectPickingWithToolTest : public ::testing::Test
{
protected:
  void Build() { Build(defaults); }
  void Build(const stage_test::PickingSceneOptions& options)
  {
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<stage_test::PickingScene>(options);
    // Watch hands the stage callbacks that write to this very member, so it is emptied first and
    // subscribed afterwards; the other order would replace the new connections along with the
    // counts.
    reports = {};
    reports.Watch(*world->stage);
  }
  ObjectPickingWithTool& Tool() { return *world->tool; }
  Vec3 PliersAt() { return Tool().plierParent->transform().position(); }

  // Finger down over the object until the pliers hold it.
  void Grab(const GlassShard& shard)
  {
    world->touches->Press(world->ScreenOfShard(shard));
    for (int i = 0; i < 90 && !Tool().IsSnapped(); ++i)
      world->Step();
    ASSERT_TRUE(Tool().IsSnapped());
    ASSERT_EQ(Tool().CurrentGlass(), &shard);
    world->Step();
  }
  // The finger (down) moves `distance` world units along `direction` on the skin, a small step
  // per frame; stops early once the object is out. Returns the distance dragged.
  float Drag(const Vec3& direction, float distance, bool untilOut = true)
  {
    const Vec3 start = world->WoundPoint(0.0f, 0.0f);
    const Vec2 from = world->touches->IsDown() ? lastFinger : world->ScreenOf(start);
    // The screen offset that stands for 0.01 world units along the direction, measured once at the
    // wound. A zero direction cannot be normalized.
    const Vec2 unit =
        world->ScreenOf(start + glm::normalize(direction) * 0.01f) - world->ScreenOf(start);
    float dragged = 0.0f;
    for (int i = 1; dragged < distance; ++i)
    {
      // Counted from the start rather than added up: at i = 5, dragged is 0.01 and the finger lies
      // one whole unit from its start. The last step may pass the distance by less than 0.002.
      dragged = 0.002f * static_cast<float>(i);
      lastFinger = from + unit * (dragged / 0.01f);
      world->touches->Move(lastFinger);
      world->Step();
      if (untilOut && !Tool().IsPullingGlass())
        break;
    }
    return dragged;
  }
  // The lean of an object as it shows on the skin.
  static Vec3 LeanOnSkin(const GlassShard& shard)
  {
    Vec3 lean = shard.PullDirection();
    lean.y = 0.0f;
    return glm::normalize(lean);
  }
  void CarryToTrayAndRelease()
  {
    const Vec2 tray = world->ScreenOfTray();
    for (int i = 1; i <= 20; ++i)
    {
      // lastFinger stays the start of the path until the loop ends, so i = 10 is halfway and i =
      // 20 is the tray point.
      world->touches->Move(lastFinger + (tray - lastFinger) * (static_cast<float>(i) / 20.0f));
      world->Step();
    }
    lastFinger = tray;
    world->touches->Release();
    world->Step(2);
  }
  void Press(const Vec2& at)
  {
    lastFinger = at;
    world->touches->Press(at);
    world->Step(2);
  }

  const stage_test::PickingSceneOptions defaults;
  std::unique_ptr<stage_test::PickingScene> world;
  Vec2 lastFinger{0.0f};
  stage_test::StageReports reports;
};

TEST_F(ObjectPickingWithToolTest, AnObjectComesOutOnlyAlongItsLeanAndAReleaseWhileStuckKeepsIt)
{
  Build();
  world->StartPicking();
  GlassShard& shard = *world->Shards().front();
  const Vec3 lean = LeanOnSkin(shard);
  const Vec3 across = glm::cross(lean, engine::math::kUp);
  Grab(shard);
  lastFinger = world->ScreenOfShard(shard);
  const Vec3 heldAt = shard.ReferencePosition();

  // Sideways and backwards drags do not free it: the pliers only advance along the lean.
  Drag(across, 0.15f);
  Drag(-lean, 0.15f);
  EXPECT_TRUE(Tool().IsPullingGlass());
  EXPECT_LT(engine::math::Distance(shard.ReferencePosition(), heldAt), 0.01f);

  // Lifting the finger while it is stuck keeps it gripped.
  world->touches->Release();
  world->Step(3);
  EXPECT_TRUE(Tool().IsSnapped());
  EXPECT_TRUE(Tool().IsPullingGlass());
  EXPECT_EQ(shard.transform().parent(), &Tool().plierTip->transform());

  // A new touch takes a new pull reference; along the lean it comes free.
  Press(world->ScreenOfShard(shard));
  Drag(lean, 0.4f);
  EXPECT_FALSE(Tool().IsPullingGlass());
  EXPECT_TRUE(Tool().IsSnapped());
  EXPECT_GE(engine::math::Distance(shard.ReferencePosition(), heldAt), 0.01f);
  // With two objects a placed one brings progress to 0.5, so one that is merely out of the wound
  // has to stay below that.
  EXPECT_TRUE(reports.progress.empty() || reports.progress.back() < 0.5f);
}

TEST_F(ObjectPickingWithToolTest, EveryObjectOnTheTrayReportsItsShareAndFinishesOnceASecondLater)
{
  Build();
  world->StartPicking();
  const auto shards = world->Shards();
  ASSERT_EQ(shards.size(), 2u);
  for (GlassShard* shard : shards)
  {
    Grab(*shard);
    lastFinger = world->ScreenOfShard(*shard);
    Drag(LeanOnSkin(*shard), 0.4f);
    ASSERT_FALSE(Tool().IsPullingGlass());
    // Let go away from the tray first: it stays in the pliers, with a vibration all the same.
    const int before = reports.vibrations;
    world->touches->Release();
    world->Step(2);
    EXPECT_TRUE(Tool().IsSnapped());
    EXPECT_GT(reports.vibrations, before);
    Press(lastFinger);
    CarryToTrayAndRelease();
    EXPECT_FALSE(Tool().IsSnapped());
    EXPECT_EQ(shard->transform().parent(), &Tool().glassesAtTrayParent->transform());
    EXPECT_EQ(shard->object().layer, ObjectPicking::kPlacedObjectLayer);
    EXPECT_EQ(reports.finished, 0);
  }
  EXPECT_EQ(reports.progress, (std::vector<float>{0.5f, 1.0f}));
  // With the two frames after the last release this makes 52, short of the 60 in one second; the
  // next 20 bring it to 72. The final 120 frames would show a second finish.
  world->Step(50);
  EXPECT_EQ(reports.finished, 0) << "the tray leaves first: 0.5 s delay and 0.5 s slide";
  world->Step(20);
  EXPECT_EQ(reports.finished, 1);
  world->Step(120);
  EXPECT_EQ(reports.finished, 1);
}

TEST_F(ObjectPickingWithToolTest, AHigherPullResistanceTakesALongerDrag)
{
  float dragged[2] = {0.0f, 0.0f};
  const int resistances[2] = {5, 20};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE("resistance " + std::to_string(resistances[i]));
    stage_test::PickingSceneOptions options;
    options.pullResistance = resistances[i];
    Build(options);
    world->StartPicking();
    GlassShard& shard = *world->Shards().front();
    Grab(shard);
    lastFinger = world->ScreenOfShard(shard);
    // The limit of 1.0 is for an object that does not come out; otherwise the drag ends at the
    // step that frees it, and the returned distance measures the resistance.
    dragged[i] = Drag(LeanOnSkin(shard), 1.0f);
    EXPECT_FALSE(Tool().IsPullingGlass());
  }
  EXPECT_GT(dragged[1], dragged[0] * 2.0f);
}

TEST_F(ObjectPickingWithToolTest, AGameplayWithNothingToPickFinishesAtOnceWithProgressOne)
{
  struct Case
  {
    const char* name;
    bool oneInactiveObject;
  };
  for (const Case& c : {Case{"no objects", false}, Case{"only an inactive object", true}})
  {
    SCOPED_TRACE(c.name);
    stage_test::PickingSceneOptions options;
    options.glass.shards.resize(c.oneInactiveObject ? 1 : 0);
    Build(options);
    if (c.oneInactiveObject)
      world->Shards().front()->object().SetActive(false);
    // Two frames instead of the usual 70: the finish has to come without waiting for the tray. The
    // object is switched off before this call, as the stage is prepared inside it.
    world->StartPicking(2);
    EXPECT_EQ(reports.finished, 1);
    EXPECT_EQ(reports.progress, (std::vector<float>{1.0f}));
  }
}

TEST_F(ObjectPickingWithToolTest, EqualJawThresholdsKeepTheJawsAtTheirLimits)
{
  Build();
  Tool().settings.expandMinTreshold = Tool().settings.expandMaxTreshold = 0.05f;
  world->StartPicking();
  const float farAway = 0.2f;
  Press(world->ScreenOf(world->WoundPoint(0.0f, farAway)));
  world->Step(30);
  const float open = Tool().plierRight->transform().localEulerAngles().y;
  EXPECT_NEAR(open, ObjectPickingWithTool::kMaxJawAngle, 1e-3f);
  world->touches->Move(
      world->ScreenOf(world->Shards().front()->ReferencePosition() + Vec3(0.0f, 0.0f, 0.03f)));
  world->Step(30);
  EXPECT_NEAR(Tool().plierRight->transform().localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(ObjectPickingWithToolTest,
       TheTrayIsClearedOfAnEarlierGameplaysObjectsAndAGameplayWithoutObjectsChangesNothing)
{
  Build();
  world->StartPicking();
  GlassShard& shard = *world->Shards().front();
  Grab(shard);
  lastFinger = world->ScreenOfShard(shard);
  Drag(LeanOnSkin(shard), 0.4f);
  CarryToTrayAndRelease();
  ASSERT_EQ(Tool().glassesAtTrayParent->childCount(), 1u);
  world->stage->StopGameplayStage();

  // An empty gameplay names no parent for its objects. The stage then keeps the earlier parent and
  // the tray's content; the clearing belongs to the later call, whose gameplay does have a parent.
  world->stage->InitializeForGameplayStart(Gameplay{});
  world->Step();
  EXPECT_EQ(Tool().glassesAtTrayParent->childCount(), 1u);
  EXPECT_EQ(Tool().GlassParent(), world->glassParent);

  world->stage->InitializeForGameplayStart(world->level->gameplays.front());
  world->Step();
  EXPECT_EQ(Tool().glassesAtTrayParent->childCount(), 0u);
}

} // namespace

TEST_F(ObjectPickingWithToolTest, ASecondGrabWithTheFingerDownPullsFromWhereItsOwnObjectLies)
{
  stage_test::PickingSceneOptions options;
  for (auto& shard : options.glass.shards)
    shard.direction = 90.0f; // both lean the same way
  Build(options);
  world->StartPicking();
  const auto shards = world->Shards();
  Grab(*shards[0]);
  lastFinger = world->ScreenOfShard(*shards[0]);
  Drag(LeanOnSkin(*shards[0]), 0.4f);
  CarryToTrayAndRelease();
  ASSERT_EQ(reports.progress, (std::vector<float>{0.5f}));

  GlassShard& second = *shards[1];
  // Taken before the grab, while the object still lies untouched, so the pliers' wandering is
  // measured from its own place.
  const Vec3 lay = second.ReferencePosition();
  Grab(second);
  lastFinger = world->ScreenOfShard(second);
  float farthest = 0.0f;
  const Vec3 lean = LeanOnSkin(second);
  // The same 0.002 steps as in Drag, written out here because the pliers' position is sampled
  // after each one. 200 steps allow 0.4 units of pull.
  for (int i = 0; i < 200 && Tool().IsPullingGlass(); ++i)
  {
    lastFinger += (world->ScreenOf(lay + lean * 0.002f) - world->ScreenOf(lay));
    world->touches->Move(lastFinger);
    world->Step();
    const Vec3 off = PliersAt() - lay;
    // Height is ignored. The objects lie 0.1 apart, so pliers drawn towards the first one's place
    // would soon pass the 0.012 allowed below.
    farthest = std::max(farthest, glm::length(Vec2(off.x, off.z)));
  }
  EXPECT_FALSE(Tool().IsPullingGlass());
  EXPECT_LT(farthest, 0.012f) << "the pliers went off towards where the first object lay";
}

// Another tool chosen while the pliers hold an object, and this one chosen again: the object is
// back where it was grabbed, the grab is over, the pliers keep the level's size, and the progress
// goes on from what lies on the tray. The last object held does not finish the stage.
TEST_F(ObjectPickingWithToolTest, ASwitchWhileHoldingPutsTheObjectBackAndCountsWhatIsPlaced)
{
  Build();
  world->StartPicking();
  const auto shards = world->Shards();
  ASSERT_EQ(shards.size(), 2u);
  const Vec3 designerScale = Tool().plierParent->transform().localScale();
  Grab(*shards[0]);
  lastFinger = world->ScreenOfShard(*shards[0]);
  Drag(LeanOnSkin(*shards[0]), 0.4f);
  CarryToTrayAndRelease();
  ASSERT_EQ(reports.progress, std::vector<float>{0.5f});

  GlassShard& last = *shards[1];
  const Vec3 lay = last.transform().position();
  Grab(last);
  lastFinger = world->ScreenOfShard(last);
  Drag(LeanOnSkin(last), 0.4f);
  ASSERT_FALSE(Tool().IsPullingGlass());
  ASSERT_TRUE(Tool().IsSnapped());
  world->touches->Release();
  world->Step();

  world->stage->StopGameplayStage();
  world->Step(5);
  world->Start(*world->stage);
  world->Step(70);
  EXPECT_FALSE(Tool().IsSnapped());
  EXPECT_EQ(Tool().CurrentGlass(), nullptr);
  EXPECT_EQ(last.transform().parent(), &world->glassParent->transform());
  EXPECT_LT(engine::math::Distance(last.transform().position(), lay), 1e-4f);
  EXPECT_EQ(Tool().plierParent->transform().localScale(), designerScale);
  EXPECT_TRUE(Tool().plierParent->activeSelf());
  EXPECT_EQ(reports.finished, 0);

  // It is picked again as before; the stage counts both objects and finishes once.
  Grab(last);
  lastFinger = world->ScreenOfShard(last);
  Drag(LeanOnSkin(last), 0.4f);
  CarryToTrayAndRelease();
  EXPECT_EQ(reports.progress.back(), 1.0f);
  world->Step(120);
  EXPECT_EQ(reports.finished, 1);
}

// A switch during the tray's exit after the last object: back on this tool, the stage finishes
// without reporting its progress of 1 a second time (the gameplay panel counts each report).
TEST_F(ObjectPickingWithToolTest, AStageSwitchedAwayDuringItsLastTrayExitIsFinishedOnce)
{
  Build();
  world->StartPicking();
  for (GlassShard* shard : world->Shards())
  {
    Grab(*shard);
    lastFinger = world->ScreenOfShard(*shard);
    Drag(LeanOnSkin(*shard), 0.4f);
    CarryToTrayAndRelease();
  }
  ASSERT_EQ(reports.progress.back(), 1.0f);
  world->Step(10);
  world->stage->StopGameplayStage();
  world->Step(5);
  world->Start(*world->stage);
  world->Step(120);
  EXPECT_EQ(reports.finished, 1);
  EXPECT_EQ(std::count(reports.progress.begin(), reports.progress.end(), 1.0f), 1);
}

// The pliers fly to the wound for a second at stage start: until they are there the stage does
// not say they are in place, and a finger over an object neither moves nor closes them. Once
// they arrive the same finger, still down, takes the object.
TEST_F(ObjectPickingWithToolTest, ThePliersAreInPlaceAndGrabOnlyOnceTheirFlightHasEnded)
{
  Build();
  world->StartPicking(1);
  GlassShard& shard = *world->Shards().front();
  const Vec3 target = world->wound->transform().position() + Vec3(0.0f, 0.1f, 0.0f);
  ASSERT_GT(engine::math::Distance(PliersAt(), target), 0.05f) << "the flight has begun";
  world->touches->Press(world->ScreenOfShard(shard));
  for (int frame = 1; frame < 55; ++frame)
  {
    world->Step();
    ASSERT_FALSE(world->stage->IsPlaced()) << "frame " << frame;
    ASSERT_FALSE(Tool().IsSnapped()) << "frame " << frame;
  }
  world->Step(10);
  EXPECT_TRUE(world->stage->IsPlaced());
  for (int i = 0; i < 90 && !Tool().IsSnapped(); ++i)
    world->Step();
  EXPECT_TRUE(Tool().IsSnapped());
  EXPECT_EQ(Tool().CurrentGlass(), &shard);
}
