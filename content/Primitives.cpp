/*
 * Builds the meshes of simple solids in two ways. Box, sphere, capsule and shard place their
 * vertices directly through a Builder, which winds each triangle to face a given direction. Bone,
 * tray, blob and cotton pad instead describe themselves as a distance function, which
 * IsosurfaceData samples over a box and turns into triangles. Both ways end in MakeMesh, which
 * hands the plain arrays to an engine mesh. Bone, tray and blob also keep the first mesh of each
 * shape and give every caller a copy. A separate helper shares numbered tasks among threads.
 */
#include "content/Primitives.h"

#include "engine/geometry/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace content::primitives
{
namespace
{
using engine::Vec2;
using engine::Vec3;

// Collects vertices and triangles in the arrays it inherits from MeshData. Vertices must be added
// before a triangle names them, since Triangle looks up their positions.
struct Builder : MeshData
{

  // The three arrays grow together, so the returned index serves for position, normal and uv
  // alike.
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
    // The cross product is twice the triangle's area long, so this drops triangles whose cross
    // product is shorter than 1e-8.
    if (glm::dot(n, n) < 1e-16f)
      return;
    // Swapping two corners reverses the cross product, so callers may give the corners in either
    // order as long as `outward` is right.
    if (glm::dot(n, outward) < 0.0f)
      std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  std::shared_ptr<engine::Mesh> Finish(std::string name) const
  {
    return MakeMesh(*this, std::move(name));
  }
};

// A grid of rings x (segments + 1) vertices; ring i at height y(i) with radius r(i) around y.
// `centreOf(i)` is the point the outward direction is measured from.
template <class Ring> void Lathe(Builder& b, int segments, int rings, Ring ring)
{
  // Indices start after the vertices already there, so a builder that is not empty can be added
  // to.
  const uint32_t first = static_cast<uint32_t>(b.positions.size());
  for (int i = 0; i <= rings; ++i)
  {
    const auto [y, r, centreY] = ring(i);
    // The last vertex of a ring lies on the first but has u = 1 instead of 0. Sharing one vertex
    // would squeeze the whole texture backwards into the last segment.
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
  // With 8 segments the stride is 9: vertex 3 of ring 2 is 2 * 9 + 3 = 21, and its neighbour on
  // the next ring is 30.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j)
    {
      const uint32_t a = first + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
      const uint32_t c = a + stride;
      const Vec3 mid =
          (b.positions[a] + b.positions[a + 1] + b.positions[c] + b.positions[c + 1]) * 0.25f;
      // A band between rings with different centres is measured from halfway between them: the
      // straight part of a capsule, from +half to -half, uses 0.
      const float centreY = std::get<2>(ring(i)) * 0.5f + std::get<2>(ring(i + 1)) * 0.5f;
      const Vec3 outward = mid - Vec3(0.0f, centreY, 0.0f);
      b.Triangle(a, c, a + 1, outward);
      b.Triangle(a + 1, c, c + 1, outward);
    }
}
} // namespace

// Every face has four vertices of its own, 24 in all, so that normals stay flat and the edges
// sharp. The corners run the same way on opposite faces, and Triangle turns those that would face
// inward.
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
      // The dot product picks the half size along one axis. For size (2, 4, 6) and axis 1, the
      // centre is (0, 2, 0) or (0, -2, 0), du is (0, 0, 3) and dv is (1, 0, 0).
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
  // Fewer than 3 segments or 2 rings would enclose no volume; with 2 rings there are two poles and
  // one equator.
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
  // `height` includes both caps: height 2 and radius 0.5 leave a straight part of 1, so half is
  // 0.5. When the height is below two radii this is 0 and the result is a full sphere, taller than
  // asked.
  const float half = std::max(height * 0.5f - radius, 0.0f); // half the straight part
  Builder b;
  // Rings 0..capRings: the top cap from its pole to the equator; then the bottom cap from its
  // equator to its pole. The straight part is the band between the two equators.
  const int rings = 2 * capRings + 1;
  Lathe(b, segments, rings,
        [&](int i)
        {
          const bool top = i <= capRings;
          // The equator comes twice, once for each cap. With capRings 2, i runs 0 to 5 and k is 0,
          // 1, 2, 2, 3, 4, which gives angles of 0, 45, 90, 90, 135 and 180 degrees.
          const int k = top ? i : i - 1; // 0..2 capRings over both caps
          const float theta =
              engine::math::kPi * 0.5f * static_cast<float>(k) / static_cast<float>(capRings);
          const float centreY = top ? half : -half;
          return std::tuple{centreY + radius * std::cos(theta), radius * std::sin(theta), centreY};
        });
  return b.Finish(std::move(name));
}

// Workers take the next index from a shared counter, so each index runs once, in no fixed order,
// and slow tasks do not hold up the rest. The call returns after all are done, which keeps `task`
// and the counter alive for the helpers. Tasks must not depend on each other's order and must not
// throw: an exception leaving a helper thread ends the program.
void detail::InParallel(int threads, int count, const std::function<void(int)>& task)
{
  std::atomic<int> next{0};
  const auto work = [&]
  {
    for (int i = next++; i < count; i = next++)
      task(i);
  };
  std::vector<std::thread> helpers;
  try
  {
    // The calling thread counts as one worker: 4 threads start 3 helpers, and 2 tasks start one
    // helper at most.
    for (int t = 1; t < std::min(threads, count); ++t)
      helpers.emplace_back(work);
  }
  catch (const std::system_error&)
  {
    // Fewer helpers than asked: the ones there are (and this thread) do it all.
  }
  work();
  for (std::thread& helper : helpers)
    helper.join();
}

std::shared_ptr<engine::Mesh> MakeMesh(const MeshData& data, std::string name)
{
  auto mesh = std::make_shared<engine::Mesh>(std::move(name));
  mesh->SetVertices(data.positions);
  mesh->SetNormals(data.normals);
  mesh->SetUVs(data.uvs);
  mesh->SetTriangles(data.triangles);
  return mesh;
}

std::shared_ptr<engine::Mesh> Isosurface(const Field& field, const Vec3& min, const Vec3& max,
                                         float cell, std::string name)
{
  return MakeMesh(IsosurfaceData(field, min, max, cell), std::move(name));
}

namespace
{
// The solids below are polygonised once per shape: a later call with the same shape gets its own
// copy of the first mesh (a new mesh, free to change), named as asked.
template <class Make>
std::shared_ptr<engine::Mesh> Remembered(const std::string& shape, std::string name, Make make)
{
  // Each caller passes its own lambda type, so each gets its own instance of this template, with
  // its own lock and map. The stored meshes stay until the program ends.
  static std::mutex guard;
  static std::unordered_map<std::string, std::shared_ptr<const engine::Mesh>> built;
  // Held while `make` runs, so a second thread wanting the same shape waits for it instead of
  // building it again. If `make` throws, the entry stays null and the next call tries again.
  std::lock_guard lock(guard);
  auto& first = built[shape];
  if (!first)
    first = make();
  auto mesh = std::make_shared<engine::Mesh>(*first);
  mesh->name = std::move(name);
  return mesh;
}

// Writes the exact bits of each float, so 1.0 becomes 1065353216. Decimal text from std::to_string
// has six places and would give very small sizes that differ the same key.
std::string ShapeKey(const char* kind, std::initializer_list<float> values)
{
  std::string key(kind);
  for (float v : values)
  {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    key += ':' + std::to_string(bits);
  }
  return key;
}
} // namespace

std::shared_ptr<engine::Mesh> Bone(float radius, float length, std::string name)
{
  // Keeps 1.3 radii at each end for the knobs. Radius 0.1 and length 1 give half = 0.37, and knobs
  // 0.12 high then end near 0.49, just within the half length of 0.5.
  const float half = std::max(length * 0.5f - radius * 1.3f, 0.0f);
  const auto bone = [=](const Vec3& p)
  {
    float d = CapsuleDistance(p, Vec3(0.0f, -half, 0.0f), Vec3(0.0f, half, 0.0f), radius);
    for (float end : {-half, half})
      for (float side : {-1.0f, 1.0f})
        d = SmoothUnion(d,
                        EllipsoidDistance(p, Vec3(side * radius * 0.45f, end, 0.0f),
                                          Vec3(radius * 0.95f, radius * 1.2f, radius * 0.9f)),
                        radius * 0.5f);
    return d;
  };
  // The sampled box must hold the whole surface. The knobs reach 0.45 + 0.95 = 1.4 radii sideways,
  // so 2.2 leaves room for the swelling where shapes blend.
  const Vec3 reach(radius * 2.2f, half + radius * 2.0f, radius * 1.6f);
  // The key must hold every value the shape depends on, or different bones would share one mesh.
  return Remembered(
      ShapeKey("bone", {radius, length}), std::move(name),
      [&] { return MakeMesh(IsosurfaceData(bone, -reach, reach, radius * 0.4f), "Bone"); });
}

std::shared_ptr<engine::Mesh> Shard(const Vec3& size, std::string name)
{
  // The outline from the base's left corner round to its right one, as shares of the size: a
  // broken edge up one side to the point, a straighter one down the other.
  static constexpr Vec2 kOutline[] = {{-0.5f, 0.0f},  {-0.42f, 0.35f}, {-0.5f, 0.55f},
                                      {-0.12f, 1.0f}, {0.2f, 0.7f},    {0.36f, 0.62f},
                                      {0.5f, 0.25f},  {0.44f, 0.0f}};
  constexpr int kCount = static_cast<int>(std::size(kOutline));
  Builder b;
  const auto corner = [&](int i, float z)
  { return Vec3(kOutline[i].x * size.x, kOutline[i].y * size.y, z * size.z * 0.5f); };
  // Each face is a fan around this point. The outline is notched on its left side, but every
  // corner can be reached from here in a straight line inside it, so the fan's triangles do not
  // overlap.
  const Vec2 middle(0.0f, 0.45f);
  for (float z : {1.0f, -1.0f})
  {
    const Vec3 n(0.0f, 0.0f, z);
    const uint32_t centre =
        b.Add(Vec3(middle.x * size.x, middle.y * size.y, z * size.z * 0.5f), n, {0.5f, 0.5f});
    uint32_t first = 0;
    for (int i = 0; i < kCount; ++i)
    {
      // Shifting x by 0.5 maps the outline to 0..1: the point at (-0.12, 1) gets uv (0.38, 1).
      const uint32_t v = b.Add(corner(i, z), n, kOutline[i] + Vec2(0.5f, 0.0f));
      if (i == 0)
        first = v;
      else
        b.Triangle(centre, v - 1, v, n);
    }
    b.Triangle(centre, first + static_cast<uint32_t>(kCount - 1), first, n);
  }
  for (int i = 0; i < kCount; ++i)
  {
    // Wraps round so that the last edge, from corner 7 to corner 0, closes the base.
    const int j = (i + 1) % kCount;
    const Vec3 edge = corner(j, 1.0f) - corner(i, 1.0f);
    const Vec3 n = engine::math::Normalized(Vec3(edge.y, -edge.x, 0.0f));
    const Vec3 outward = n;
    const uint32_t a = b.Add(corner(i, 1.0f), n, {0, 0});
    const uint32_t c = b.Add(corner(j, 1.0f), n, {1, 0});
    const uint32_t d = b.Add(corner(j, -1.0f), n, {1, 1});
    const uint32_t e = b.Add(corner(i, -1.0f), n, {0, 1});
    // The base's edge faces down, every other one away from the slab's middle.
    const Vec3 mid = (b.positions[a] + b.positions[c]) * 0.5f;
    const Vec3 away = mid - Vec3(middle.x * size.x, middle.y * size.y, 0.0f);
    b.Triangle(a, c, d, glm::dot(outward, away) >= 0.0f ? outward : -outward);
    b.Triangle(a, d, e, glm::dot(outward, away) >= 0.0f ? outward : -outward);
  }
  return b.Finish(std::move(name));
}

std::shared_ptr<engine::Mesh> Tray(const Vec3& size, std::string name)
{
  const Vec3 h = size * 0.5f;
  // Six hundredths of the shorter side, but no more than the height: a tray of 1 by 0.5 and 0.1
  // high gets walls of 0.03.
  const float wall = std::min(std::min(size.x, size.z) * 0.06f, size.y);
  const float floor = size.y * 0.3f;
  const auto tray = [=](const Vec3& p)
  {
    const float rounding = wall * 0.45f;
    const float outer = RoundBoxDistance(p, Vec3(0.0f), h, rounding);
    // The hollow: the inside of the rim, from the floor's top up past the rim.
    const float inner = RoundBoxDistance(p, Vec3(0.0f, floor + h.y, 0.0f),
                                         Vec3(h.x - wall, h.y, h.z - wall), rounding);
    // The larger of one distance and the negated other cuts the second solid out of the first.
    return std::max(outer, -inner);
  };
  // Half a wall per cell, unless that would put more than 90 cells along the longer side. For the
  // 1 by 0.5 tray, 0.015 wins over 0.011.
  const float cell = std::max(wall * 0.5f, std::max(size.x, size.z) / 90.0f);
  const Vec3 pad(cell * 3.0f);
  return Remembered(ShapeKey("tray", {size.x, size.y, size.z}), std::move(name),
                    [&]
                    { return MakeMesh(IsosurfaceData(tray, -h - pad, h + pad, cell), "Tray"); });
}

std::shared_ptr<engine::Mesh> Blob(float radius, int seed, std::string name)
{
  // Lumps round a squat middle, placed by a small hash of the seed.
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(seed);
  // Steps a 32-bit state that wraps on overflow. The upper 24 bits fit a float exactly, so the
  // result lies from 0 up to but not including 1, and the same seed gives the same lumps.
  const auto next = [&state]
  {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  struct Lump
  {
    Vec3 centre;
    float radius;
  };
  std::vector<Lump> lumps;
  for (int i = 0; i < 5; ++i)
  {
    // The lumps stand 72 degrees apart, each moved on by less than 0.6 of a step, so neighbours
    // keep at least 28.8 degrees between them. Changing the number or order of the `next` calls
    // changes every blob.
    const float a = 2.0f * engine::math::kPi * (static_cast<float>(i) + next() * 0.6f) / 5.0f;
    const float out = radius * (0.45f + 0.2f * next());
    lumps.push_back({Vec3(std::cos(a) * out, radius * 0.1f * next(), std::sin(a) * out),
                     radius * (0.42f + 0.15f * next())});
  }
  const auto blob = [=](const Vec3& p)
  {
    float d = EllipsoidDistance(p, Vec3(0.0f), Vec3(radius * 0.75f, radius * 0.6f, radius * 0.75f));
    for (const Lump& lump : lumps)
      d = SmoothUnion(
          d, EllipsoidDistance(p, lump.centre, Vec3(lump.radius, lump.radius * 0.8f, lump.radius)),
          radius * 0.35f);
    return d;
  };
  // A lump's centre lies at most 0.65 radii out and its own radius is at most 0.57, so 1.22 radii
  // is the furthest before blending and 1.4 holds it.
  const Vec3 reach(radius * 1.4f);
  return Remembered(
      ShapeKey("blob", {radius, static_cast<float>(seed)}), std::move(name),
      [&] { return MakeMesh(IsosurfaceData(blob, -reach, reach, radius * 0.18f), "Blob"); });
}

std::shared_ptr<engine::Mesh> CottonPad(float radius, std::string name)
{
  const auto pad = [=](const Vec3& p)
  {
    // A flat round cushion, its top puffed by a few soft bumps.
    const float flat = std::sqrt(p.x * p.x + p.z * p.z);
    // Offset from a thin core of 0.7 radii across and 0.1 up. Taking 0.3 radii off the distance
    // rounds it out to the full radius and a half thickness of 0.4.
    const Vec2 q(flat - radius * 0.7f, std::abs(p.y) - radius * 0.1f);
    float d =
        glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius * 0.3f;
    for (int i = 0; i < 6; ++i)
    {
      const float a = 2.0f * engine::math::kPi * static_cast<float>(i) / 6.0f;
      // Centred on y = 0 and 0.42 radii high, the bumps rise a little past the cushion's 0.4 on
      // both sides.
      d = SmoothUnion(d,
                      EllipsoidDistance(p, Vec3(std::cos(a), 0.0f, std::sin(a)) * (radius * 0.55f),
                                        Vec3(radius * 0.38f, radius * 0.42f, radius * 0.38f)),
                      radius * 0.25f);
    }
    return d;
  };
  const Vec3 reach(radius * 1.25f, radius * 0.8f, radius * 1.25f);
  // Not remembered: every call polygonises the pad anew, so callers that need many should share
  // one mesh.
  return MakeMesh(IsosurfaceData(pad, -reach, reach, radius * 0.12f), std::move(name));
}

} // namespace content::primitives
