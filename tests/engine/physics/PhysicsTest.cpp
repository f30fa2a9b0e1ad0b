/*
 * Casts rays through the scene's physics system at box, sphere, capsule and mesh-free scenes of
 * them, checking distances, normals, filtering and the order of hits. Colliders are added,
 * configured and then made queryable with AwakePending; later changes to pose, shape or enabled
 * state must show in the next query. Larger fields are compared with asking the colliders one by
 * one, at sizes meant to reach both ways of searching. Equal distances are settled by the order in
 * which colliders were enabled, so the tests keep track of that order.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;

namespace
{
void ExpectNearPhysicsVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

class PhysicsTest : public ::testing::Test
{
protected:
  // Leaves the collider not yet set up. Tests can add several, adjust their shapes and then call
  // AwakePending once.
  template <class T> T& Add(const char* name, const Vec3& position, int layer = 0)
  {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(position);
    o.layer = layer;
    return o.AddComponent<T>();
  }
  Physics& physics() { return scene.System<Physics>(); }

  Scene scene;
};
} // namespace

TEST_F(PhysicsTest, PrimitivesAreHitAtTheirSurface)
{
  struct Case
  {
    const char* what;
    Vec3 origin;
    float distance;
    Vec3 normal;
  };
  // Default shapes reach 0.5 from their middle along z, so a ray from z = -5 travels 4.5. On the
  // cap, height 0.9 is 0.4 above the cap's centre, and sqrt(0.5 * 0.5 - 0.4 * 0.4) = 0.3 gives
  // 4.7.
  const std::array<Case, 4> cases{{
      {"box face", {0, 0, -5}, 4.5f, {0, 0, -1}},
      {"sphere front", {0, 0, -5}, 4.5f, {0, 0, -1}},
      {"capsule side", {0, 0, -5}, 4.5f, {0, 0, -1}},
      // The capsule's top cap is centred 0.5 above its middle: at height 0.9 it is 0.3 deep.
      {"capsule cap", {0, 0.9f, -5}, 4.7f, glm::normalize(Vec3(0, 0.4f, -0.3f))},
  }};
  for (size_t i = 0; i < cases.size(); ++i)
  {
    // The targets all stand at the origin, so they need separate scenes to keep from hiding one
    // another.
    Scene local;
    Object& o = local.CreateObject("target");
    // The index ties the shape to its row in the table: the last two rows are both capsules.
    if (i == 0)
      o.AddComponent<BoxCollider>();
    else if (i == 1)
      o.AddComponent<SphereCollider>();
    else
      o.AddComponent<CapsuleCollider>();
    local.AwakePending();
    RaycastHit hit;
    ASSERT_TRUE(local.System<Physics>().Raycast(Ray(cases[i].origin, {0, 0, 1}), hit))
        << cases[i].what;
    EXPECT_NEAR(hit.distance, cases[i].distance, 1e-4f) << cases[i].what;
    ExpectNearPhysicsVec(hit.normal, cases[i].normal);
    ExpectNearPhysicsVec(hit.point, cases[i].origin + Vec3(0, 0, cases[i].distance));
    EXPECT_EQ(hit.collider.Get(), o.GetComponent<Collider>()) << cases[i].what;
    EXPECT_EQ(hit.object(), &o);
    // Primitives have no triangles, which the hit reports as -1.
    EXPECT_EQ(hit.triangleIndex, -1);
  }
}

TEST_F(PhysicsTest, CollidersFollowTheirTransform)
{
  auto& box = Add<BoxCollider>("box", {3, 0, 0});
  box.SetSize({2, 1, 1});
  box.transform().SetEulerAngles({0, 90, 0}); // local x (2 long) now runs along world z
  auto& sphere = Add<SphereCollider>("sphere", {0, 10, 0});
  // A sphere stays a sphere under uneven scale: the largest factor sets its radius, here 1.5
  // rather than 0.5 or 1.
  sphere.transform().SetLocalScale({1, 3, 2}); // radius 0.5 * 3
  scene.AwakePending();

  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  ExpectNearPhysicsVec(hit.normal, {-1, 0, 0});
  // It spans z from -1 to 1 and x from 2.5 to 3.5.
  EXPECT_FALSE(physics().Raycast(Ray({0, 0, 1.2f}, {1, 0, 0}), 10.0f));
  EXPECT_TRUE(physics().Raycast(Ray({0, 0, 0.9f}, {1, 0, 0}), 10.0f));
  ASSERT_TRUE(physics().Raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), hit));
  EXPECT_NEAR(hit.distance, 10.0f - 1.5f, 1e-4f);

  // The near face is half a unit before the new centre: 5 - 0.5 = 4.5.
  box.transform().SetPosition({5, 0, 0});
  ASSERT_TRUE(physics().Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

  // Moving a parent moves the collider too.
  Object& holder = scene.CreateObject("holder");
  // The holder is still at the origin without rotation or scale, so attaching the box does not
  // shift it. The later moves alone account for the distances below.
  box.object().SetParent(&holder);
  holder.transform().SetPosition({2, 0, 0});
  ASSERT_TRUE(physics().Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
  holder.transform().SetLocalScale({0.5f, 1, 1});
  ASSERT_TRUE(physics().Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  // The holder's scale shrinks the box's offset as well as its size. The near face, 4.5 from the
  // holder, ends up at 2 + 2.25 = 4.25.
  EXPECT_NEAR(hit.distance, 2.0f + 0.5f * 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, LayerMaskMaxDistanceAndNearestFirst)
{
  auto& near = Add<BoxCollider>("near", {0, 0, 2}, 3);
  // Created before the middle collider although it is further away, so creation order cannot pass
  // for distance order below.
  auto& far = Add<BoxCollider>("far", {0, 0, 10}, 5);
  auto& middle = Add<SphereCollider>("middle", {0, 0, 6}, 5);
  scene.AwakePending();
  const Ray ray({0, 0, -1}, {0, 0, 1});

  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_EQ(hit.collider.Get(), &near);
  ASSERT_TRUE(physics().Raycast(ray, hit, 100.0f, LayerMask::Of({5})));
  EXPECT_EQ(hit.collider.Get(), &middle);
  EXPECT_FALSE(physics().Raycast(ray, 100.0f, LayerMask::Of({4})));
  EXPECT_FALSE(physics().Raycast(ray, 100.0f, LayerMask::Nothing()));
  // Layers 40 and 99 are beyond what a mask can hold. They are dropped and do not turn into some
  // other layer.
  const std::vector<int> fromData{4, 5, 40};
  EXPECT_EQ(LayerMask::FromLayers(fromData), LayerMask::Of({4, 5}));
  EXPECT_EQ(LayerMask::Nothing().With(3).With(99), LayerMask::Of({3}));

  // The near box's face is 2.5 away: a ray of exactly that length reaches it.
  EXPECT_FALSE(physics().Raycast(ray, 2.49f));
  EXPECT_TRUE(physics().Raycast(ray, 2.5f));
  // A negative length and a direction of zero length both count as a miss.
  EXPECT_FALSE(physics().Raycast(ray, -1.0f));
  EXPECT_FALSE(physics().Raycast(Ray({0, 0, -1}, {0, 0, 0}), 100.0f));

  const auto all = physics().RaycastAll(ray, 100.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider.Get(), &near);
  EXPECT_EQ(all[1].collider.Get(), &middle);
  EXPECT_EQ(all[2].collider.Get(), &far);
  // The three faces are 2.5, 6.5 and 10.5 away, so a limit of 8 leaves the last one out.
  EXPECT_EQ(physics().RaycastAll(ray, 8.0f).size(), 2u);

  // Room for two hits while three colliders lie on the ray: the nearest two are kept, in order,
  // and the return value is the number written.
  std::array<RaycastHit, 2> nearest;
  ASSERT_EQ(physics().RaycastNonAlloc(ray, nearest, 100.0f), 2u);
  EXPECT_EQ(nearest[0].collider.Get(), &near);
  EXPECT_EQ(nearest[1].collider.Get(), &middle);
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNotHit)
{
  auto& box = Add<BoxCollider>("box", {0, 0, 2});
  const Ray ray({0, 0, -1}, {0, 0, 1});
  EXPECT_FALSE(physics().Raycast(ray, 10.0f)) << "not set up yet";
  scene.AwakePending();
  EXPECT_TRUE(physics().Raycast(ray, 10.0f));

  box.SetEnabled(false);
  EXPECT_FALSE(physics().Raycast(ray, 10.0f));
  RaycastHit hit;
  // Asking the collider directly does not get around its disabled state.
  EXPECT_FALSE(box.Raycast(ray, hit, 10.0f));
  box.SetEnabled(true);
  EXPECT_TRUE(physics().Raycast(ray, 10.0f));

  box.object().SetActive(false);
  EXPECT_FALSE(physics().Raycast(ray, 10.0f));
  box.object().SetActive(true);
  // This hit is kept on purpose: it is read again after the collider is gone.
  ASSERT_TRUE(physics().Raycast(ray, hit, 10.0f));

  box.object().Destroy();
  EXPECT_FALSE(physics().Raycast(ray, 10.0f)) << "destruction requested";
  // Destroy stops the hits at once, but the collider leaves the physics system in this step. The
  // box reference must not be used after it.
  scene.Step();
  EXPECT_EQ(physics().colliderCount(), 0u);
  EXPECT_EQ(hit.object(), nullptr) << "the hit's collider reads empty once destroyed";
}

TEST_F(PhysicsTest, RaysStartingInsideAPrimitiveDoNotHitIt)
{
  // The shapes stand 5 apart, so a ray meets no other shape that could be mistaken for the one it
  // starts in.
  Add<BoxCollider>("box", {0, 0, 0});
  Add<SphereCollider>("sphere", {0, 5, 0});
  Add<CapsuleCollider>("capsule", {5, 0, 0});
  scene.AwakePending();
  EXPECT_FALSE(physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}), 10.0f));
  EXPECT_FALSE(physics().Raycast(Ray({0, 5, 0}, {0, 0, 1}), 10.0f));
  // Height 0.8 is 0.3 above the centre of the top cap, still inside its radius of 0.5. This covers
  // the rounded end as well as the middle.
  EXPECT_FALSE(physics().Raycast(Ray({5, 0.8f, 0}, {0, 0, 1}), 10.0f));
}

TEST_F(PhysicsTest, ColliderRaycastIgnoresLayersButNotOtherColliders)
{
  auto& a = Add<BoxCollider>("a", {0, 0, 2}, 7);
  // Box b stands in front, its face 5.5 from the ray's origin. Asking a directly still reports a
  // at 6.5, since that query tests a alone.
  Add<BoxCollider>("b", {0, 0, 1});
  scene.AwakePending();
  RaycastHit hit;
  ASSERT_TRUE(a.Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit, 10.0f));
  EXPECT_EQ(hit.collider.Get(), &a);
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
}

// The number of primitives in the field: a few dozen colliders are swept as a list, more are
// walked as a tree.
class BroadPhaseTest : public PhysicsTest, public ::testing::WithParamInterface<int>
{
};
// Twins add to these numbers: 30 places make 35 colliders and 60 make 69.
INSTANTIATE_TEST_SUITE_P(FieldSizes, BroadPhaseTest, ::testing::Values(30, 60));

TEST_P(BroadPhaseTest, AgreesWithEveryColliderAskedInTurn)
{
  // A field of primitives, some of them in the same spot (equal distances go to the one enabled
  // first), cast at before and after poses, shape settings and the set of colliders change.
  Random random(5);
  std::vector<Collider*> colliders;
  for (int i = 0; i < GetParam(); ++i)
  {
    const Vec3 at(random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f));
    // Every seventh place gets a second collider of the same kind at the same position, which
    // gives exact ties in distance.
    for (int twin = 0; twin < (i % 7 == 0 ? 2 : 1); ++twin)
    {
      if (i % 3 == 0)
        colliders.push_back(&Add<BoxCollider>("box", at));
      else if (i % 3 == 1)
        colliders.push_back(&Add<SphereCollider>("sphere", at));
      else
        colliders.push_back(&Add<CapsuleCollider>("capsule", at));
    }
  }
  scene.AwakePending();
  // Every collider on its own, in the order they were enabled.
  const auto bruteForce = [&](const Ray& ray, size_t& count)
  {
    RaycastHit nearest;
    nearest.distance = Physics::kInfinity;
    count = 0;
    for (Collider* c : colliders)
    {
      RaycastHit h;
      if (!c->Raycast(ray, h, Physics::kInfinity))
        continue;
      ++count;
      // The strict comparison keeps the earlier collider on a tie. As the list is in enabling
      // order, that is the winner the physics system must name too.
      if (h.distance < nearest.distance)
        nearest = h;
    }
    return nearest;
  };
  const auto check = [&](const char* when)
  {
    SCOPED_TRACE(when);
    // Seeded anew for each check, so the same 400 rays are cast at every stage and just the field
    // differs.
    Random rays(9);
    int hits = 0;
    for (int r = 0; r < 400; ++r)
    {
      const Ray ray(Vec3(rays.Range(-12.0f, 12.0f), rays.Range(-12.0f, 12.0f), -12.0f),
                    Vec3(rays.Range(-0.5f, 0.5f), rays.Range(-0.5f, 0.5f), 1.0f));
      size_t count = 0;
      const RaycastHit expected = bruteForce(ray, count);
      RaycastHit hit;
      const bool got = physics().Raycast(ray, hit);
      ASSERT_EQ(got, expected.collider.Get() != nullptr) << "ray " << r;
      EXPECT_EQ(physics().RaycastAll(ray).size(), count) << "ray " << r;
      if (!got)
        continue;
      ++hits;
      EXPECT_EQ(hit.collider.Get(), expected.collider.Get()) << "ray " << r;
      // Compared exactly: the search may skip colliders, but for the one it picks it must give the
      // same distance as that collider's own query.
      EXPECT_EQ(hit.distance, expected.distance) << "ray " << r;
    }
    // The bar is 20 hits for 30 places and 40 for 60, so agreement on misses alone is not enough.
    EXPECT_GT(hits, GetParam() * 2 / 3) << "enough rays hit something to tell";
  };
  check("as built");
  // Moving every fourth collider also separates twins: 0 and 1 share a spot until 0 is lifted by
  // 3.
  for (size_t i = 0; i < colliders.size(); i += 4)
    colliders[i]->transform().SetPosition(colliders[i]->transform().position() + Vec3(0, 3, 0));
  check("after moves");
  for (size_t i = 1; i < colliders.size(); i += 3)
  {
    // Twins shift the box, sphere, capsule cycle, so a position in the list does not tell the
    // shape.
    if (auto* box = dynamic_cast<BoxCollider*>(colliders[i]))
      box->SetSize(Vec3(3.0f));
    else if (auto* sphere = dynamic_cast<SphereCollider*>(colliders[i]))
      sphere->SetRadius(1.7f);
    else if (auto* capsule = dynamic_cast<CapsuleCollider*>(colliders[i]))
      capsule->SetHeight(6.0f);
  }
  check("after shape changes");
  colliders[2]->SetEnabled(false);
  colliders[5]->object().Destroy();
  // Completes the destruction now, so the next check runs on a field without that collider. Its
  // pointer in the list is dead from here on and is erased before use.
  scene.FlushDestroyed();
  // The higher position goes first. Erasing 2 before 5 would shift the destroyed collider to 4 and
  // remove the wrong entry.
  colliders.erase(colliders.begin() + 5);
  colliders.erase(colliders.begin() + 2);
  scene.CreateObject("late").AddComponent<SphereCollider>().SetRadius(4.0f);
  scene.AwakePending();
  // Enabled last, so it goes to the end of the list to keep the tie rule in step.
  colliders.push_back(scene.Find("late")->GetComponent<Collider>());
  check("after colliders came and went");
}

TEST_F(PhysicsTest, AnUnlimitedRayThatMissesACapsuleDoesNotHitItAtInfinity)
{
  Add<CapsuleCollider>("capsule", {0, 0, 0});
  scene.AwakePending();
  // The ray passes 5 units from a capsule of radius 0.5. With an infinite limit, a miss expressed
  // as an infinite distance would still satisfy distance <= limit, so it has to be ruled out
  // separately.
  EXPECT_FALSE(physics().Raycast(Ray({5, 0, -5}, {0, 0, 1})));
  EXPECT_TRUE(physics().RaycastAll(Ray({5, 0, -5}, {0, 0, 1})).empty());
}

// Colliders grouped with their neighbours, or walked as a tree, are visited nearest box first;
// a hit at the same distance on a collider in another group or branch still goes to the one
// enabled first. Here a small box sits among neighbours it is grouped with and a long bar, apart
// from them, shares its front face; a ring of parts far off fills the field.
TEST_F(PhysicsTest, EqualDistancesAcrossGroupsGoToTheColliderEnabledFirst)
{
  struct Case
  {
    bool barFirst;
    int ringParts; // a few dozen: groups; more: a tree
  };
  // Both enabling orders are run at both sizes. With the bar, the small box and its three
  // neighbours, the scenes hold 17 or 85 colliders. Swapping the order shows that the winner does
  // not come from position or size.
  for (const Case& c : {Case{false, 12}, Case{true, 12}, Case{false, 80}, Case{true, 80}})
  {
    SCOPED_TRACE(testing::Message() << "bar first " << c.barFirst << ", ring " << c.ringParts);
    Scene local;
    const auto box = [&](const char* name, const Vec3& at, const Vec3& size) -> Collider&
    {
      Object& o = local.CreateObject(name);
      o.transform().SetPosition(at);
      auto& b = o.AddComponent<BoxCollider>();
      b.SetSize(size);
      return b;
    };
    Collider* bar = nullptr;
    if (c.barFirst)
      bar = &box("bar", {10.3f, 0, 5}, {20, 0.2f, 1});
    for (int i = 0; i < c.ringParts; ++i)
    {
      const float a = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(c.ringParts);
      // The ring lies 40 units from the z axis, far from the rays below, so it adds to the number
      // of colliders without being hit.
      box("part", Vec3(std::cos(a), std::sin(a), 0.0f) * 40.0f, Vec3(1.0f));
    }
    Collider& small = box("small", {0, 0, 5}, Vec3(1.0f));
    // The neighbours touch the small box's sides without covering its front, so they do not add
    // hits to the rays below.
    for (const Vec3 at : {Vec3(0, 1, 5), Vec3(-1, 0, 5), Vec3(-1, 1, 5)})
      box("neighbour", at, Vec3(1.0f));
    if (!c.barFirst)
      bar = &box("bar", {10.3f, 0, 5}, {20, 0.2f, 1});
    local.AwakePending();
    Collider& first = c.barFirst ? *bar : small;
    Physics& physics = local.System<Physics>();
    // The bar covers x from 0.3 to 20.3 and the small box from -0.5 to 0.5. These rays fall in the
    // shared strip, where both front faces are at z = 4.5.
    for (const float x : {0.35f, 0.4f, 0.45f})
    {
      RaycastHit hit;
      ASSERT_TRUE(physics.Raycast(Ray({x, 0.05f, 0}, {0, 0, 1}), hit));
      EXPECT_EQ(hit.distance, 4.5f);
      EXPECT_EQ(hit.collider.Get(), &first) << "at x " << x;
      const auto all = physics.RaycastAll(Ray({x, 0.05f, 0}, {0, 0, 1}));
      ASSERT_EQ(all.size(), 2u);
      // The list of hits must settle the tie the same way as the single nearest hit.
      EXPECT_EQ(all[0].collider.Get(), &first);
    }
    // Off the overlap each is hit alone.
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray({5, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.Get(), bar);
    // At x = -0.2 the ray is left of the bar's end at 0.3, so just the small box is in its way.
    ASSERT_TRUE(physics.Raycast(Ray({-0.2f, 0.3f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.Get(), &small);
  }
}
