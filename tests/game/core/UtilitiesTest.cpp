/*
 * Tests small helpers that do not depend on each other: the object pool, the two-way map,
 * serialisation and bounds, the pivot shift, slow motion and timed routines. Only the pool has a
 * fixture, which supplies its templates and a parent object. Where a test needs a scene it creates
 * its own, so time scale, objects and singletons start afresh. Destruction and timed callbacks
 * show their effect only after the scene has been stepped.
 */
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/DataMap.h"
#include "game/core/Helper.h"
#include "game/core/PoolManager.h"
#include "game/core/RectTransformExtensions.h"
#include "game/core/SaveManager.h"
#include "game/core/SlowmoToggler.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using ToolScripts::PoolManager;
using ToolScripts::PoolObjectFlag;

namespace
{
// The pool holds plain pointers to the templates and works in the scene, so both are declared
// before it and outlive it. Three templates exist, but SetUp registers only Coin and Spark; Star
// is left for a test that sets the units anew.
class PoolManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char* name : {"Coin", "Spark", "Star"})
    {
      auto prefab = std::make_unique<Prefab>();
      prefab->name = name;
      prefabs.push_back(std::move(prefab));
    }
    pool.SetUnits({prefabs[0].get(), prefabs[1].get()});
    parent = &scene.CreateObject("Parent");
  }
  engine::Scene scene;
  std::vector<std::unique_ptr<Prefab>> prefabs;
  PoolManager pool{scene};
  engine::Object* parent = nullptr;
};
} // namespace

TEST_F(PoolManagerTest, HandsOutOnlyObjectsOfTheAskedTemplate)
{
  // The index is the template's place in the list given to SetUnits: 0 is Coin, 1 is Spark.
  engine::Object* coin = pool.GetObjectFromPool(0, parent);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_EQ(coin->GetComponent<PoolObjectFlag>()->Spawner.Get(), prefabs[0].get());
  pool.AddObjectToPool(*coin);
  EXPECT_FALSE(coin->activeSelf());

  engine::Object* spark = pool.GetObjectFromPool(1, parent);
  EXPECT_NE(spark, coin) << "a free coin is no spark";
  EXPECT_EQ(spark->name(), "Spark");
  // The coin is still free. Asking for a spark made a new object and did not touch it.
  EXPECT_EQ(pool.FreeObjectCount(), 1u);

  // The free coin is reused and switched on again, which leaves the pool empty.
  engine::Object* again = pool.GetObjectFromPool(0, parent);
  EXPECT_EQ(again, coin);
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_EQ(pool.FreeObjectCount(), 0u);
}

TEST_F(PoolManagerTest, CountsTemplatesNotPooledObjects)
{
  pool.SetUnits({prefabs[0].get(), prefabs[1].get(), prefabs[2].get()});
  // Puts one object into the pool, so a count that included pooled objects would give 4 and not 3.
  pool.AddObjectToPool(*pool.GetObjectFromPool(2, parent));
  EXPECT_EQ(pool.GetObjectCount(), 3);
  EXPECT_EQ(pool.GetObjectFromPool(5, parent), nullptr);
}

TEST_F(PoolManagerTest, ClearPoolDestroysTheFreeObjects)
{
  // The Ref shows whether the object itself was destroyed, which an empty free list alone would
  // not prove.
  engine::Ref<engine::Object> coin = pool.GetObjectFromPool(0, parent);
  pool.AddObjectToPool(*coin);
  pool.ClearPool();
  scene.Step();
  EXPECT_FALSE(coin);
  EXPECT_EQ(pool.FreeObjectCount(), 0u);
}

TEST(DataMapTest, KeepsBothDirectionsInStep)
{
  DataMap<std::string, int> map;
  EXPECT_TRUE(map.Add("normal", 1));
  EXPECT_TRUE(map.Add("grey", 2));
  // A refused Add is reported by its return value, so callers must check it.
  EXPECT_FALSE(map.Add("normal", 3)) << "a key already present";
  EXPECT_EQ(map.Forward["grey"], 2);
  EXPECT_EQ(map.Reverse[1], "normal");
  EXPECT_TRUE(map.Reverse.Contains(2));
  EXPECT_FALSE(map.Forward.Contains("other"));
}

TEST(HelperTest, SerializeRoundTripsARecord)
{
  SaveData save;
  save.playedLevelIds = {4, 5};
  const std::string text = Brisk::Helper::Serialize(save);
  // The text is compact, without any spaces.
  EXPECT_EQ(text.find(' '), std::string::npos);
  const auto back = Brisk::Helper::Deserialize<SaveData>(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->playedLevelIds, (std::vector<int>{4, 5}));
  // Malformed text gives an empty optional, not an exception or a default record.
  EXPECT_FALSE(Brisk::Helper::Deserialize<SaveData>("{oops").has_value());
}

TEST(HelperTest, BoundsOfAnObjectWithoutRenderersAreTheEmptyBoxAtTheOrigin)
{
  engine::Scene scene;
  engine::Object& o = scene.CreateObject("Empty");
  // Placed away from the origin, so a box centred on the object would fail the test.
  o.transform().SetPosition({3, 4, 5});
  const Brisk::Bounds b = Brisk::Helper::CalculateCumulativeBounds(o);
  EXPECT_EQ(b.center, engine::Vec3(0.0f));
  EXPECT_EQ(b.size, engine::Vec3(0.0f));
}

TEST(HelperTest, BoundsGrowFromTheFirstMeshRendererToEncloseTheOthersOnActiveObjects)
{
  engine::Scene scene;
  auto mesh = std::make_shared<engine::Mesh>();
  // Three corners are enough to span a cube of side 1 about the origin.
  const std::vector<engine::Vec3> corners{
      {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  ASSERT_TRUE(mesh->SetVertices(corners));
  engine::Object& root = scene.CreateObject("Root");
  root.transform().SetPosition({10, 0, 0});
  auto place = [&](const char* name, engine::Vec3 at, float scale)
  {
    engine::Object& o = scene.CreateObject(name, &root);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(engine::Vec3(scale));
    o.AddComponent<engine::MeshRenderer>().SetSharedMesh(mesh);
    return &o;
  };
  place("A", {0, 0, 0}, 1.0f);
  place("B", {0, 3, 0}, 2.0f);
  place("Hidden", {0, -50, 0}, 1.0f)->SetActive(false);

  // With the root at x = 10, A reaches from 9.5 to 10.5 in x and B, twice as large, from 9 to 11
  // in x and from 2 to 4 in y. Together with A's lower edge at y = -0.5 this gives the box below.
  // The hidden object would pull y down to -50.5, and a box grown from the origin would start at x
  // = 0.
  const Brisk::Bounds b = Brisk::Helper::CalculateCumulativeBounds(root);
  EXPECT_EQ(b.min(), engine::Vec3(9.0f, -0.5f, -1.0f));
  EXPECT_EQ(b.max(), engine::Vec3(11.0f, 4.0f, 1.0f));
}

TEST(RectTransformExtensionsTest, SetPivotKeepsTheRectangleInPlace)
{
  PivotRect rect{{200, 100}, {0, 0}, {10, 20, 0}};
  // Moving the pivot to the middle of a 200 by 100 rectangle shifts it by (100, 50), so the
  // position goes from (10, 20) to (110, 70) and the corners stay put.
  RectTransformExtensions::SetPivot(&rect, {0.5f, 0.5f});
  EXPECT_EQ(rect.pivot, engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(rect.localPosition, engine::Vec3(110, 70, 0));
  // A null rectangle is accepted and ignored. The type must be named because it cannot be deduced
  // from nullptr.
  RectTransformExtensions::SetPivot<PivotRect>(nullptr, {0, 0});
}

TEST(SlowmoTogglerTest, SwitchesTheTimeScale)
{
  engine::Scene scene;
  auto& toggler = scene.CreateObject("Slowmo").AddComponent<SlowmoToggler>();
  toggler.Slowmo(true);
  EXPECT_EQ(scene.time().timeScale(), 0.25f);
  toggler.Slowmo(false);
  EXPECT_EQ(scene.time().timeScale(), 1.0f);
}

TEST(BasicRoutineHandlerTest, WaitsScaledTimeAndUpdatesEveryFrame)
{
  engine::Scene scene;
  scene.CreateObject("Routines").AddComponent<BasicRoutineHandler>();
  scene.AwakePending();
  BasicRoutineHandler* handler = BasicRoutineHandler::Instance();
  ASSERT_NE(handler, nullptr);
  // At half speed a wait of 1 s takes 2 s of stepping: 1.9 s gives only 0.95 s, and the further
  // 0.2 s brings it to 1.05 s.
  scene.time().SetTimeScale(0.5f);
  int waited = 0;
  handler->WaitForSeconds(1.0f, [&] { ++waited; });
  std::vector<float> updates;
  int completed = 0;
  handler->UpdateForSeconds(
      0.02f, [&](float t) { updates.push_back(t); }, [&] { ++completed; });
  EXPECT_TRUE(updates.empty()) << "updates start with the next frame";
  scene.StepSeconds(1.9f);
  EXPECT_EQ(waited, 0);
  scene.StepSeconds(0.2f);
  EXPECT_EQ(waited, 1);
  // A frame of 1/60 s counts half, about 0.0083 s. The updates get 0.0083, 0.0167 and then 0.025
  // cut to 0.02, after which completion is reported once.
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_FLOAT_EQ(updates.back(), 0.02f) << "clamped to the duration";
  EXPECT_EQ(completed, 1);
}

TEST(BasicRoutineHandlerTest, ASecondHandlerDestroysItself)
{
  engine::Scene scene;
  scene.CreateObject("First").AddComponent<BasicRoutineHandler>();
  engine::Ref<engine::Object> second = &scene.CreateObject("Second");
  second->AddComponent<BasicRoutineHandler>();
  scene.Step();
  EXPECT_FALSE(second);
  // The handler created first stays the instance, and only the later one goes.
  EXPECT_EQ(BasicRoutineHandler::Instance()->object().name(), "First");
}
