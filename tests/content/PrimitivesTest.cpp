#include "content/Primitives.h"

#include "engine/geometry/Mesh.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace
{
using engine::Vec3;

// Every face's normal (as the engine works it out from the winding) points away from the
// solid's axis, and the stored vertex normals agree with the faces.
void ExpectOutward(const engine::Mesh& mesh, float halfStraight)
{
  ASSERT_GT(mesh.triangleCount(), 0u);
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i < t.size(); i += 3)
  {
    const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    const Vec3 mid = (a + b + c) / 3.0f;
    // Outward from the nearest point of the axis segment (a point for spheres and boxes).
    const Vec3 axisPoint(0.0f, std::clamp(mid.y, -halfStraight, halfStraight), 0.0f);
    EXPECT_GT(glm::dot(n, mid - axisPoint), 0.0f) << mesh.name << " triangle " << i / 3;
    EXPECT_GT(glm::dot(mesh.normals()[t[i]], n), 0.0f) << mesh.name << " triangle " << i / 3;
  }
}
} // namespace

TEST(PrimitivesTest, BoxFacesOutwardWithItsSize)
{
  const auto box = content::primitives::Box({0.4f, 0.2f, 1.0f}, "Box");
  EXPECT_EQ(box->vertexCount(), 24u);
  EXPECT_EQ(box->triangleCount(), 12u);
  ExpectOutward(*box, 0.0f);
  EXPECT_NEAR(box->bounds().size().x, 0.4f, 1e-6f);
  EXPECT_NEAR(box->bounds().size().y, 0.2f, 1e-6f);
  EXPECT_NEAR(box->bounds().size().z, 1.0f, 1e-6f);
}

TEST(PrimitivesTest, SphereFacesOutwardOnItsRadius)
{
  const auto sphere = content::primitives::Sphere(0.5f, 12, 8, "Sphere");
  ExpectOutward(*sphere, 0.0f);
  for (const Vec3& p : sphere->vertices())
    EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
}

TEST(PrimitivesTest, CapsuleFacesOutwardAndSpansItsHeight)
{
  const auto capsule = content::primitives::Capsule(0.1f, 0.6f, 12, 3, "Capsule");
  ExpectOutward(*capsule, 0.2f);
  EXPECT_NEAR(capsule->bounds().size().y, 0.6f, 1e-5f);
  EXPECT_NEAR(capsule->bounds().size().x, 0.2f, 1e-3f);
  // Shorter than its width: a sphere.
  const auto ball = content::primitives::Capsule(0.1f, 0.1f, 12, 3, "Ball");
  EXPECT_NEAR(ball->bounds().size().y, 0.2f, 1e-5f);
}

namespace
{
// Every edge of a closed surface joins exactly two triangles, once in each direction (a
// consistent winding; for a flat-shaded mesh, `welded`, corners at one place count as one), and
// the faces
// turn away from the solid's middle (all but a few in a lumpy solid's folds; a hollow's inside
// turns towards it, so a hollow solid is not asked).
void ExpectClosedAndOutward(const engine::Mesh& mesh, const Vec3& middle, bool hollow = false,
                            bool welded = false)
{
  ASSERT_GT(mesh.triangleCount(), 0u) << mesh.name;
  const auto& v = mesh.vertices();
  std::map<std::tuple<long, long, long>, uint32_t> places;
  std::vector<uint32_t> place(v.size());
  for (size_t i = 0; i < v.size(); ++i)
  {
    const auto key = std::tuple{std::lround(v[i].x * 1e6f), std::lround(v[i].y * 1e6f),
                                std::lround(v[i].z * 1e6f)};
    place[i] = welded ? places.emplace(key, static_cast<uint32_t>(places.size())).first->second
                      : static_cast<uint32_t>(i);
  }
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  const auto& t = mesh.triangles();
  int inward = 0;
  for (size_t i = 0; i < t.size(); i += 3)
  {
    for (int e = 0; e < 3; ++e)
      ++directed[{place[t[i + static_cast<size_t>(e)]],
                  place[t[i + static_cast<size_t>(e + 1) % 3]]}];
    const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    inward += glm::dot(n, (a + b + c) / 3.0f - middle) < 0.0f ? 1 : 0;
  }
  for (const auto& [edge, count] : directed)
  {
    EXPECT_EQ(count, 1) << mesh.name << " edge used twice the same way";
    EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << mesh.name << " open edge";
  }
  if (!hollow)
  {
    EXPECT_LT(inward * 20, static_cast<int>(mesh.triangleCount())) << mesh.name;
  }
}
} // namespace

TEST(PrimitivesTest, AnIsosurfaceLiesOnItsFieldsZeroAndIsClosed)
{
  const content::primitives::Field ball = [](const Vec3& p) { return glm::length(p) - 0.3f; };
  const auto mesh = content::primitives::Isosurface(ball, Vec3(-0.4f), Vec3(0.4f), 0.05f, "Ball");
  ExpectClosedAndOutward(*mesh, Vec3(0.0f));
  for (size_t i = 0; i < mesh->vertexCount(); ++i)
  {
    EXPECT_NEAR(glm::length(mesh->vertices()[i]), 0.3f, 1e-3f);
    EXPECT_NEAR(glm::dot(mesh->normals()[i], glm::normalize(mesh->vertices()[i])), 1.0f, 1e-3f);
  }
  // A cell far coarser than a tenth of the box still closes the surface.
  ExpectClosedAndOutward(
      *content::primitives::Isosurface(ball, Vec3(-0.4f), Vec3(0.4f), 0.11f, "Coarse"), Vec3(0.0f));
}

TEST(PrimitivesTest, TheLookSolidsAreClosedAndSized)
{
  namespace p = content::primitives;
  struct Case
  {
    std::shared_ptr<engine::Mesh> mesh;
    Vec3 middle;
    Vec3 size; // the bounds' size, within 15 %: knobbed ends, a puffed pad
    bool hollow = false;
    bool flatShaded = false;
  };
  const Case cases[] = {
      {p::Bone(0.01f, 0.08f, "Bone"), Vec3(0.0f), Vec3(0.028f, 0.08f, 0.021f)},
      {p::Tray(Vec3(0.3f, 0.04f, 0.2f), "Tray"), Vec3(0.0f), Vec3(0.3f, 0.04f, 0.2f), true},
      {p::CottonPad(0.02f, "Cotton"), Vec3(0.0f), Vec3(0.04f, 0.019f, 0.04f)},
      {p::Shard(Vec3(0.012f, 0.03f, 0.002f), "Shard"), Vec3(0.0f, 0.0135f, 0.0f),
       Vec3(0.012f, 0.03f, 0.002f), false, true},
  };
  for (const Case& c : cases)
  {
    ExpectClosedAndOutward(*c.mesh, c.middle, c.hollow, c.flatShaded);
    const Vec3 size = c.mesh->bounds().size();
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(size[axis], c.size[axis], 0.15f * c.size[axis])
          << c.mesh->name << " " << axis << " " << size[axis];
  }
  // Blobs differ by their seed and keep about their radius.
  const auto a = p::Blob(0.01f, 0, "A"), b = p::Blob(0.01f, 1, "B");
  ExpectClosedAndOutward(*a, Vec3(0.0f));
  EXPECT_NE(a->vertexCount(), b->vertexCount());
  EXPECT_NEAR(a->bounds().size().x, 0.02f, 0.006f);
}

namespace
{
bool SameBytes(const content::primitives::MeshData& a, const content::primitives::MeshData& b)
{
  const auto same = [](const auto& x, const auto& y)
  {
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
  };
  return same(a.positions, b.positions) && same(a.normals, b.normals) && same(a.uvs, b.uvs) &&
         same(a.triangles, b.triangles);
}
} // namespace

TEST(PrimitivesTest, AnIsosurfaceIsTheSameBytesOnAnyNumberOfThreads)
{
  // Blended solids with a hole through them, so that blocks are skipped, layers are empty and
  // the surface crosses the layers' and rows' borders at every angle.
  using namespace content::primitives;
  const auto field = [](const Vec3& p)
  {
    float d = SmoothUnion(
        EllipsoidDistance(p, Vec3(0.05f, 0.0f, 0.0f), Vec3(0.3f, 0.2f, 0.25f)),
        CapsuleDistance(p, Vec3(-0.3f, -0.2f, 0.0f), Vec3(0.3f, 0.25f, 0.1f), 0.08f), 0.06f);
    return std::max(d, -CapsuleDistance(p, Vec3(0.0f, 0.0f, -1.0f), Vec3(0.0f, 0.0f, 1.0f), 0.07f));
  };
  const MeshData one = IsosurfaceData(field, Vec3(-0.5f), Vec3(0.5f), 0.02f, 1);
  ASSERT_GT(one.positions.size(), 1000u);
  for (int threads : {2, 3, 7, 64})
    EXPECT_TRUE(SameBytes(one, IsosurfaceData(field, Vec3(-0.5f), Vec3(0.5f), 0.02f, threads)))
        << threads << " threads";
  // The same through the type-erased field.
  const Field erased = field;
  const auto mesh = Isosurface(erased, Vec3(-0.5f), Vec3(0.5f), 0.02f, "Erased");
  const MeshData fromMesh{mesh->vertices(), mesh->normals(), mesh->uv(), mesh->triangles()};
  EXPECT_TRUE(SameBytes(one, fromMesh));
}
