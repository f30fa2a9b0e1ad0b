#include "content/Primitives.h"

#include "engine/geometry/Mesh.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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
