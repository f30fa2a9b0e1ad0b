#include "content/Primitives.h"

#include "engine/geometry/Mesh.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace content::primitives
{
namespace
{
using engine::Vec2;
using engine::Vec3;

struct Builder
{
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> triangles;

  uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv)
  {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  // Adds the triangle facing along `outward`; degenerate ones (at the poles) are left out.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward)
  {
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(n, n) < 1e-16f)
      return;
    if (glm::dot(n, outward) < 0.0f)
      std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  std::shared_ptr<engine::Mesh> Finish(std::string name) const
  {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
    return mesh;
  }
};

// A grid of rings x (segments + 1) vertices; ring i at height y(i) with radius r(i) around y.
// `centreOf(i)` is the point the outward direction is measured from.
template <class Ring> void Lathe(Builder& b, int segments, int rings, Ring ring)
{
  const uint32_t first = static_cast<uint32_t>(b.positions.size());
  for (int i = 0; i <= rings; ++i)
  {
    const auto [y, r, centreY] = ring(i);
    for (int j = 0; j <= segments; ++j)
    {
      const float phi =
          2.0f * engine::math::kPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vec3 p(r * std::cos(phi), y, r * std::sin(phi));
      b.Add(p, engine::math::Normalized(p - Vec3(0.0f, centreY, 0.0f)),
            Vec2(static_cast<float>(j) / static_cast<float>(segments),
                 1.0f - static_cast<float>(i) / static_cast<float>(rings)));
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j)
    {
      const uint32_t a = first + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
      const uint32_t c = a + stride;
      const Vec3 mid =
          (b.positions[a] + b.positions[a + 1] + b.positions[c] + b.positions[c + 1]) * 0.25f;
      const float centreY = std::get<2>(ring(i)) * 0.5f + std::get<2>(ring(i + 1)) * 0.5f;
      const Vec3 outward = mid - Vec3(0.0f, centreY, 0.0f);
      b.Triangle(a, c, a + 1, outward);
      b.Triangle(a + 1, c, c + 1, outward);
    }
}
} // namespace

std::shared_ptr<engine::Mesh> Box(const Vec3& size, std::string name)
{
  Builder b;
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {1.0f, -1.0f})
    {
      const Vec3 n = axes[axis] * side;
      const Vec3 u = axes[(axis + 1) % 3];
      const Vec3 v = axes[(axis + 2) % 3];
      const Vec3 centre = n * glm::dot(h, axes[axis]);
      const Vec3 du = u * glm::dot(h, u);
      const Vec3 dv = v * glm::dot(h, v);
      const uint32_t i0 = b.Add(centre - du - dv, n, {0, 0});
      const uint32_t i1 = b.Add(centre + du - dv, n, {1, 0});
      const uint32_t i2 = b.Add(centre + du + dv, n, {1, 1});
      const uint32_t i3 = b.Add(centre - du + dv, n, {0, 1});
      b.Triangle(i0, i1, i2, n);
      b.Triangle(i0, i2, i3, n);
    }
  return b.Finish(std::move(name));
}

std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings, std::string name)
{
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  Lathe(b, segments, rings,
        [&](int i)
        {
          const float theta = engine::math::kPi * static_cast<float>(i) / static_cast<float>(rings);
          return std::tuple{radius * std::cos(theta), radius * std::sin(theta), 0.0f};
        });
  return b.Finish(std::move(name));
}

std::shared_ptr<engine::Mesh> Capsule(float radius, float height, int segments, int capRings,
                                      std::string name)
{
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  const float half = std::max(height * 0.5f - radius, 0.0f); // half the straight part
  Builder b;
  // Rings 0..capRings: the top cap from its pole to the equator; then the bottom cap from its
  // equator to its pole. The straight part is the band between the two equators.
  const int rings = 2 * capRings + 1;
  Lathe(b, segments, rings,
        [&](int i)
        {
          const bool top = i <= capRings;
          const int k = top ? i : i - 1; // 0..2 capRings over both caps
          const float theta =
              engine::math::kPi * 0.5f * static_cast<float>(k) / static_cast<float>(capRings);
          const float centreY = top ? half : -half;
          return std::tuple{centreY + radius * std::cos(theta), radius * std::sin(theta), centreY};
        });
  return b.Finish(std::move(name));
}

} // namespace content::primitives
