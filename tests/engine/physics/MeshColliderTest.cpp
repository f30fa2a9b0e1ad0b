/*
 * Casts rays at mesh colliders and checks the reported hit, along with how the triangle hierarchy
 * behind it is kept up to date. Small quads give results that can be worked out by hand, while
 * random meshes are compared with a plain loop over the triangles. A collider brings its hierarchy
 * up to date when it is queried or when RebuildIfChanged is called, so the tests query once before
 * an edit to have something to refit. The build and refit counters then tell which path was taken.
 * Colliders on the same mesh share one hierarchy.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace engine;

namespace
{
void ExpectNearColliderVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// A 2 x 2 quad in the xy plane facing -z (clockwise seen from -z), uvs 0..1.
std::shared_ptr<Mesh> Quad()
{
  // The uvs are (x + 1) / 2 and (y + 1) / 2, so a hit's expected uv follows directly from its
  // position. A new mesh is made per call, which lets a test edit its own freely.
  auto mesh = std::make_shared<Mesh>("quad");
  const std::vector<Vec3> v{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  const std::vector<Vec2> uv{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::vector<uint32_t> t{0, 1, 2, 0, 2, 3};
  mesh->SetVertices(v);
  mesh->SetUVs(uv);
  mesh->SetTriangles(t);
  return mesh;
}

// A triangle of -1 means a miss. Starting at infinity lets the first accepted triangle win
// whatever its distance.
struct BruteHit
{
  float t = std::numeric_limits<float>::infinity();
  int triangle = -1;
};

// Reference: every triangle tested, in double precision.
BruteHit BruteForce(const Mesh& mesh, const Vec3& o, const Vec3& d, float maxDistance,
                    bool backfaces)
{
  BruteHit best;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.triangles();
  for (size_t t = 0; t < mesh.triangleCount(); ++t)
  {
    // Solves o + t * d = p0 + u * e1 + w * e2 for t, u and w (the Möller-Trumbore method).
    // Converting the corners first keeps the subtractions below in double precision too.
    const glm::dvec3 p0 = v[idx[3 * t]], p1 = v[idx[3 * t + 1]], p2 = v[idx[3 * t + 2]];
    const glm::dvec3 dd = d, oo = o;
    const glm::dvec3 e1 = p1 - p0, e2 = p2 - p0;
    const glm::dvec3 p = glm::cross(dd, e2);
    const double det = glm::dot(e1, p);
    // The determinant equals minus the dot product of the direction and cross(e1, e2), so it is
    // positive when the ray meets the front. For the quad's first triangle and a ray along +z it
    // is 4. Zero means the ray is parallel to the plane or the triangle has no area, and dividing
    // by it would be meaningless.
    if (backfaces ? det == 0.0 : det <= 0.0)
      continue;
    const glm::dvec3 s = oo - p0;
    const double u = glm::dot(s, p) / det;
    if (u < 0 || u > 1)
      continue;
    const glm::dvec3 q = glm::cross(s, e1);
    const double w = glm::dot(dd, q) / det;
    // u and w weigh corners 1 and 2, and corner 0 gets 1 - u - w. A sum above 1 therefore lies
    // beyond the edge opposite corner 0.
    if (w < 0 || u + w > 1)
      continue;
    // This is a multiple of the direction's length, so it is a true distance only for unit
    // directions, which is what the callers pass.
    const double dist = glm::dot(e2, q) / det;
    if (dist >= 0 && dist <= maxDistance && dist < best.t)
    {
      best.t = static_cast<float>(dist);
      best.triangle = static_cast<int>(t);
    }
  }
  return best;
}

class MeshColliderTest : public ::testing::Test
{
protected:
  // Pose and mesh are set before AwakePending, which makes the collider visible to scene queries.
  // The mesh may be null.
  MeshCollider& AddCollider(std::shared_ptr<Mesh> mesh, const Vec3& position = Vec3(0.0f))
  {
    Object& o = scene.CreateObject("mesh");
    o.transform().SetPosition(position);
    auto& c = o.AddComponent<MeshCollider>();
    c.SetSharedMesh(std::move(mesh));
    scene.AwakePending();
    return c;
  }
  Physics& physics() { return scene.System<Physics>(); }
  Scene scene;
};
} // namespace

TEST_F(MeshColliderTest, QuadHitGivesUvBarycentricAndTriangle)
{
  AddCollider(Quad());
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(Ray({0.5f, -0.5f, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
  ExpectNearColliderVec(hit.point, {0.5f, -0.5f, 0});
  ExpectNearColliderVec(hit.normal, {0, 0, -1});
  EXPECT_EQ(hit.triangleIndex, 1); // below the diagonal: corners 0, 2, 3
  // Weights are in the triangle's corner order 0, 2, 3: 0.25 * (-1, -1) + 0.25 * (1, 1) + 0.5 *
  // (1, -1) gives (0.5, -0.5). The same weights on the uvs give 0.25 * (1, 1) + 0.5 * (1, 0) =
  // (0.75, 0.25).
  ExpectNearColliderVec(hit.barycentricCoordinate, {0.25f, 0.25f, 0.5f});
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-5f);

  ASSERT_TRUE(physics().Raycast(Ray({-0.5f, 0.5f, -5}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);
}

TEST_F(MeshColliderTest, BackFacesAreHitOnlyWhenAsked)
{
  AddCollider(Quad());
  const Ray fromBehind({0.2f, 0.1f, 5}, {0, 0, -1});
  EXPECT_FALSE(physics().Raycast(fromBehind, 10.0f));
  physics().queriesHitBackfaces = true;
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(fromBehind, hit, 10.0f));
  ExpectNearColliderVec(hit.normal, {0, 0, -1}); // the face's own normal
}

TEST_F(MeshColliderTest, TransformedMeshAndMaxDistance)
{
  // The pose changes after the collider is set up, so the query must use the current one. Scaled
  // by 3, the quad covers -3 to 3 in x and z at height 2. From height 10 that is 8 world units,
  // out of reach at 7.9, and x = 3.5 passes beside it.
  auto& c = AddCollider(Quad(), {0, 2, 0});
  c.transform().SetEulerAngles({90, 0, 0}); // the front (-z) now faces up (+y)
  c.transform().SetLocalScale({3, 3, 3});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(Ray({2.5f, 10, 2.5f}, {0, -1, 0}), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  ExpectNearColliderVec(hit.point, {2.5f, 2, 2.5f});
  ExpectNearColliderVec(hit.normal, {0, 1, 0});
  EXPECT_FALSE(physics().Raycast(Ray({2.5f, 10, 2.5f}, {0, -1, 0}), 7.9f));
  EXPECT_FALSE(physics().Raycast(Ray({3.5f, 10, 0}, {0, -1, 0}), 20.0f)) << "outside the quad";
}

TEST_F(MeshColliderTest, HierarchyAgreesWithBruteForceOnARandomMesh)
{
  // A fixed seed repeats the same sequence, so a failing ray number can be looked into again.
  Random random(7);
  auto mesh = std::make_shared<Mesh>("soup");
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  auto rand3 = [&](float lo, float hi)
  { return Vec3(random.Range(lo, hi), random.Range(lo, hi), random.Range(lo, hi)); };
  // Triangles share no vertices: triangle i owns 3i to 3i + 2. Corners lie within 0.6 of a centre
  // on each axis, giving many small, overlapping boxes.
  for (uint32_t i = 0; i < 1500; ++i)
  {
    const Vec3 centre = rand3(-5, 5);
    for (int k = 0; k < 3; ++k)
    {
      v.push_back(centre + rand3(-0.6f, 0.6f));
      t.push_back(3 * i + k);
    }
  }
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  auto& collider = AddCollider(mesh);

  for (bool backfaces : {false, true})
  {
    physics().queriesHitBackfaces = backfaces;
    int hits = 0;
    // Every fourth ray runs along an axis (as the stages' straight-down casts do), where the
    // box tests meet zero direction components.
    const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int r = 0; r < 1000; ++r)
    {
      const Vec3 origin = rand3(-8, 8);
      // Rays 3, 7, 11 and so on take the six axes in turn: ray 3 gives r / 4 = 0, the +x axis, and
      // ray 7 gives -x. The small offset gives an all-zero draw a direction that can still be
      // normalized.
      const Vec3 dir = r % 4 == 3 ? axes[(r / 4) % 6] : glm::normalize(rand3(-1, 1) + Vec3(1e-3f));
      // One ray in five is cut off at 3 units, so triangles beyond the limit must be left out as
      // well.
      const float maxDistance = r % 5 == 0 ? 3.0f : 100.0f;
      const BruteHit expected = BruteForce(*mesh, origin, dir, maxDistance, backfaces);
      RaycastHit hit;
      // The collider is asked directly, yet it must still follow the back-face setting made on the
      // physics system above.
      const bool got = collider.Raycast(Ray(origin, dir), hit, maxDistance);
      ASSERT_EQ(got, expected.triangle >= 0) << "ray " << r;
      if (!got)
        continue;
      ++hits;
      EXPECT_NEAR(hit.distance, expected.t, 1e-3f) << "ray " << r;
      if (std::abs(hit.distance - expected.t) < 1e-5f)
        continue; // equally near triangles may differ
      EXPECT_EQ(hit.triangleIndex, expected.triangle) << "ray " << r;
    }
    EXPECT_GT(hits, 100) << "the sample must exercise hits";
  }
  // Switching back faces on changes the query, not the tree, so 2000 rays need just the one build.
  EXPECT_EQ(collider.buildCount(), 1);
  EXPECT_LE(collider.bvh().depth(), TriangleBvh::kMaxDepth);
}

TEST_F(MeshColliderTest, RebuiltWhenABakedMeshReplacesItsMesh)
{
  // A wound-like quad whose blend shape lifts it 2 units towards the ray.
  auto source = Quad();
  // At full weight the quad moves from z = 0 to z = -2, so a ray from z = -10 travels 8 instead of
  // 10.
  const std::vector<Vec3> lift(4, Vec3(0, 0, -2));
  ASSERT_EQ(source->AddBlendShape("lift", lift), 0);
  Object& o = scene.CreateObject("wound");
  auto& skin = o.AddComponent<SkinnedMeshRenderer>();
  skin.SetSharedMesh(source);
  auto& collider = o.AddComponent<MeshCollider>();
  collider.SetSharedMesh(skin.BakeMesh());
  scene.AwakePending();

  const Ray ray({0.3f, 0.3f, -10}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);

  skin.SetBlendShapeWeight(0, 100.0f);
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f) << "the collider keeps its mesh until given a new one";

  // A new bake of the same triangles: the hierarchy is refitted to the new positions.
  collider.SetSharedMesh(skin.BakeMesh());
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  // The distance alone would be right after a rebuild too. The two counters show that the existing
  // tree was refitted.
  EXPECT_EQ(collider.buildCount(), 1);
  EXPECT_EQ(collider.refitCount(), 1);

  // Baking into the mesh the collider already holds is seen too.
  skin.SetBlendShapeWeight(0, 50.0f);
  skin.BakeMesh(*collider.sharedMesh());
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_EQ(collider.refitCount(), 2);
  ASSERT_TRUE(physics().Raycast(ray, hit));
  EXPECT_EQ(collider.refitCount(), 2) << "nothing to do without a change";

  // Other triangles: built anew.
  auto other = Quad();
  // Swapping the last two indices of both triangles reverses their winding. Vertex and triangle
  // counts stay the same, so comparing counts would not reveal that a new build is needed.
  const std::vector<uint32_t> flipped{0, 2, 1, 0, 3, 2};
  other->SetTriangles(flipped);
  collider.SetSharedMesh(other);
  EXPECT_FALSE(physics().Raycast(ray, 20.0f)) << "now facing away";
  EXPECT_EQ(collider.buildCount(), 2);
}

TEST_F(MeshColliderTest, RefitAgreesWithBruteForceAfterADeformation)
{
  Random random(11);
  // A 30 x 30 grid facing up (-y to +y), then every vertex moved by up to 0.3.
  auto mesh = std::make_shared<Mesh>("grid");
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  constexpr uint32_t kSide = 30;
  for (uint32_t z = 0; z < kSide; ++z)
    for (uint32_t x = 0; x < kSide; ++x)
      v.push_back({x * 0.1f, 0.0f, z * 0.1f});
  for (uint32_t z = 0; z + 1 < kSide; ++z)
    for (uint32_t x = 0; x + 1 < kSide; ++x)
    {
      // Corners a and b are neighbours along x, and c and d lie one row further along z. The cell
      // splits into a, c, b and b, c, d. The 29 x 29 cells make 1682 triangles.
      const uint32_t a = z * kSide + x, b = a + 1, c = a + kSide, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d}); // clockwise seen from above
    }
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  auto& collider = AddCollider(mesh);
  // This query builds the tree over the flat grid. Without it, the first query after the
  // deformation would build from the moved vertices and no refit would be tested.
  EXPECT_TRUE(physics().Raycast(Ray({1.0f, 5, 1.0f}, {0, -1, 0}), 10.0f));

  // Sideways moves stay within 0.03 while vertices are 0.1 apart, so neighbours remain at least
  // 0.04 apart and no cell folds over.
  for (Vec3& p : mesh->EditVertices())
    p += Vec3(random.Range(-0.03f, 0.03f), random.Range(-0.3f, 0.3f), random.Range(-0.03f, 0.03f));
  int hits = 0;
  for (int r = 0; r < 400; ++r)
  {
    // The grid spans 0 to 2.9, so origins reach 0.2 past its edges and some rays miss. Height 2 is
    // above the tallest vertex, at most 0.3.
    const Vec3 origin(random.Range(-0.2f, 3.1f), 2.0f, random.Range(-0.2f, 3.1f));
    const Vec3 dir = glm::normalize(Vec3(random.Range(-0.5f, 0.5f), -1, random.Range(-0.5f, 0.5f)));
    const BruteHit expected = BruteForce(*mesh, origin, dir, 10.0f, false);
    RaycastHit hit;
    ASSERT_EQ(collider.Raycast(Ray(origin, dir), hit, 10.0f), expected.triangle >= 0) << r;
    if (expected.triangle < 0)
      continue;
    ++hits;
    EXPECT_NEAR(hit.distance, expected.t, 1e-4f) << r;
  }
  EXPECT_GT(hits, 200);
  EXPECT_EQ(collider.buildCount(), 1);
  EXPECT_EQ(collider.refitCount(), 1);
}

TEST_F(MeshColliderTest, ATriangleLeftOutThatGainsAreaIsFoundAfterTheUpdate)
{
  auto mesh = Quad();
  // Corner 2 now coincides with corner 1. Triangle 1 keeps its area but covers just the points
  // with x + y <= 0, so the ray at (-0.5, 0.8) misses it.
  mesh->EditVertices()[2] = Vec3(-1, 1, 0); // triangle 0 (0, 1, 2) has no area
  auto& collider = AddCollider(mesh);
  const Ray ray({-0.5f, 0.8f, -5}, {0, 0, 1}); // inside triangle 0 once it has its area back
  // Besides checking the miss, this builds the tree while triangle 0 is left out.
  EXPECT_FALSE(physics().Raycast(ray, 10.0f));
  mesh->EditVertices()[2] = Vec3(1, 1, 0);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(ray, hit, 10.0f));
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_EQ(collider.buildCount(), 2) << "a refit cannot add a triangle";
}

TEST_F(MeshColliderTest, BrokenTrianglesAreSkipped)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto mesh = std::make_shared<Mesh>("broken");
  const std::vector<Vec3> v{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0},
                            {nan, 0, 0}, {0, 0, 0},  {0, 0, 0}};
  // Triangle 0 has a corner that is not a number, triangle 1 has all its corners in one spot, and
  // triangle 2 is sound.
  const std::vector<uint32_t> t{4, 1, 2, 5, 6, 5, 0, 2, 3};
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  auto& collider = AddCollider(mesh);
  // The tree is read before any ray is cast, so it has to be brought up to date explicitly.
  collider.RebuildIfChanged();
  EXPECT_EQ(collider.bvh().triangleCount(), 1u);
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast(Ray({-0.5f, 0.5f, -5}, {0, 0, 1}), 10.0f));
  ASSERT_TRUE(physics().Raycast(Ray({0.5f, -0.5f, -5}, {0, 0, 1}), hit, 10.0f));
  // The index refers to the mesh's own triangle list. Counted among the kept triangles it would be
  // 0.
  EXPECT_EQ(hit.triangleIndex, 2);
}

TEST_F(MeshColliderTest, ManyTrianglesInOneSpotStayFindable)
{
  // 200 copies of the quad's triangles, 0.001 apart: centroids nearly coincide.
  auto mesh = std::make_shared<Mesh>("stack");
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  for (uint32_t k = 0; k < 200; ++k)
  {
    const float z = 0.001f * static_cast<float>(k);
    // Each copy is the quad's upper left triangle facing -z, with copy k at z = 0.001 * k. From
    // the front copy 0 is nearest, and from behind it is copy 199.
    for (const Vec3& p : {Vec3(-1, -1, z), Vec3(-1, 1, z), Vec3(1, 1, z)})
      v.push_back(p);
    t.insert(t.end(), {3 * k, 3 * k + 1, 3 * k + 2});
  }
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  auto& collider = AddCollider(mesh);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(Ray({-0.5f, 0.5f, -5}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_FALSE(physics().Raycast(Ray({-0.5f, 0.5f, 5}, {0, 0, -1}), 10.0f));
  physics().queriesHitBackfaces = true;
  ASSERT_TRUE(physics().Raycast(Ray({-0.5f, 0.5f, 5}, {0, 0, -1}), hit));
  EXPECT_EQ(hit.triangleIndex, 199);
  EXPECT_EQ(collider.bvh().triangleCount(), 200u);
}

TEST_F(MeshColliderTest, NoMeshNoHit)
{
  auto& collider = AddCollider(nullptr);
  EXPECT_FALSE(physics().Raycast(Ray({0, 0, -5}, {0, 0, 1}), 10.0f));
  // The mesh arrives after the collider was set up, and no further AwakePending is needed.
  collider.SetSharedMesh(Quad());
  // The point (0, 0.2) lies off the diagonal, so the hit does not depend on how a shared edge is
  // treated.
  EXPECT_TRUE(physics().Raycast(Ray({0, 0.2f, -5}, {0, 0, 1}), 10.0f));
}

TEST_F(MeshColliderTest, CollidersOnOneMeshShareItsTreeAndAnEditIsSeenByEach)
{
  // A patient's body is one mesh for every level: a later collider on it builds nothing.
  auto mesh = Quad();
  auto& first = AddCollider(mesh);
  auto& second = AddCollider(mesh, {0, 0, 5});
  first.RebuildIfChanged();
  second.RebuildIfChanged();
  EXPECT_EQ(first.buildCount(), 1);
  EXPECT_EQ(second.buildCount(), 0) << "the tree of the same mesh at the same version is shared";
  EXPECT_EQ(&first.bvh(), &second.bvh());

  // An edit moves the quad 1 unit towards the ray; each collider sees it at its next query,
  // and the one that refits does so on a copy, so the other never sees a half-done tree.
  for (Vec3& p : mesh->EditVertices())
    p.z -= 1.0f;
  RaycastHit hit;
  // The second collider sits at z = 5, so its edited quad is at z = 4, 14 away from the ray's
  // origin. The first one's is at z = -1, 9 away.
  ASSERT_TRUE(second.Raycast(Ray({0.3f, 0.3f, -10}, {0, 0, 1}), hit, 100.0f));
  EXPECT_NEAR(hit.distance, 14.0f, 1e-4f);
  ASSERT_TRUE(first.Raycast(Ray({0.3f, 0.3f, -10}, {0, 0, 1}), hit, 100.0f));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  // The sum is checked because it does not matter which collider does the refit, as long as the
  // other one reuses the result.
  EXPECT_EQ(first.buildCount() + second.buildCount() + first.refitCount() + second.refitCount(), 2)
      << "one build, then one refit for both";
  EXPECT_EQ(&first.bvh(), &second.bvh());

  // A collider given another mesh keeps the other's tree untouched.
  second.SetSharedMesh(Quad());
  // The first collider still answers from the edited mesh at 9, while the second has a fresh quad
  // at z = 5, 15 away.
  ASSERT_TRUE(first.Raycast(Ray({0.3f, 0.3f, -10}, {0, 0, 1}), hit, 100.0f));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  ASSERT_TRUE(second.Raycast(Ray({0.3f, 0.3f, -10}, {0, 0, 1}), hit, 100.0f));
  EXPECT_NEAR(hit.distance, 15.0f, 1e-4f);
}
