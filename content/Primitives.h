#pragma once

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Mesh;
}

// Meshes of simple solids, centred on the local origin, every triangle facing outwards (its
// corners clockwise seen from outside), with normals and uvs. The patient, the table and the
// rooms are built from them.
namespace content::primitives
{

// A box of full size `size`, flat-shaded (four corners per face).
std::shared_ptr<engine::Mesh> Box(const engine::Vec3& size, std::string name);
// A sphere of `segments` slices around y and `rings` bands from pole to pole.
std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings, std::string name);
// A capsule along local y: full height `height` including the two half-sphere caps (a height
// below twice the radius gives a sphere), `capRings` bands per cap.
std::shared_ptr<engine::Mesh> Capsule(float radius, float height, int segments, int capRings,
                                      std::string name);

// A piece of bone along local y, `length` long from end to end: a shaft of `radius` swelling into
// knobbed ends.
std::shared_ptr<engine::Mesh> Bone(float radius, float length, std::string name);
// A glass shard standing on its base (y = 0) up to its point (y = size.y): a jagged flat slab
// `size.x` wide and `size.z` thick, flat-shaded.
std::shared_ptr<engine::Mesh> Shard(const engine::Vec3& size, std::string name);
// A surgical tray of full size `size`: a thin floor with a rim standing round it.
std::shared_ptr<engine::Mesh> Tray(const engine::Vec3& size, std::string name);
// A lumpy blob of about `radius` (an infection's pus), its lumps seeded by `seed`.
std::shared_ptr<engine::Mesh> Blob(float radius, int seed, std::string name);
// A cotton pad of `radius`: a puffy round cushion, flatter than it is wide.
std::shared_ptr<engine::Mesh> CottonPad(float radius, std::string name);

// A signed distance: negative inside a solid, positive outside, about the distance to its surface.
using Field = std::function<float(const engine::Vec3&)>;

// The arrays of a mesh before it is one (made away from the scene, on another thread say).
struct MeshData
{
  std::vector<engine::Vec3> positions;
  std::vector<engine::Vec3> normals;
  std::vector<engine::Vec2> uvs;
  std::vector<uint32_t> triangles;
};
std::shared_ptr<engine::Mesh> MakeMesh(const MeshData& data, std::string name);

// The closed surface where `field` crosses zero inside the box [min, max], polygonised once on a
// grid of cubes of edge `cell` (one vertex per cube the surface passes, placed on the mean of its
// edge crossings; smooth normals from the field's gradient; uvs from x and y). Regions farther
// from the surface than a few cells are skipped in blocks, so the cost follows the surface's
// area rather than the box's volume. The field must be zero-free on the box's faces (pad it).
// `field` is any callable from a point to its distance; called directly, so a lambda inlines.
// With `threads` above 1 the grid is shared out among that many threads (the field is then
// called from all of them at once); the mesh is the same bytes for any number of threads.
template <class F>
MeshData IsosurfaceData(const F& field, const engine::Vec3& min, const engine::Vec3& max,
                        float cell, int threads = 1);
std::shared_ptr<engine::Mesh> Isosurface(const Field& field, const engine::Vec3& min,
                                         const engine::Vec3& max, float cell, std::string name);

// Distances of simple solids and their smooth union (polynomial, blending within `k`).
[[gnu::always_inline]] inline float SmoothUnion(float a, float b, float k)
{
  if (k <= 0.0f)
    return std::min(a, b);
  const float h = std::max(k - std::abs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

[[gnu::always_inline]] inline float CapsuleDistance(const engine::Vec3& p, const engine::Vec3& a,
                                                    const engine::Vec3& b, float radius)
{
  const engine::Vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  const float t =
      lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t)) - radius;
}

[[gnu::always_inline]] inline float
EllipsoidDistance(const engine::Vec3& p, const engine::Vec3& centre, const engine::Vec3& radii)
{
  // The usual bound: exact on the surface, close to the distance near it.
  const engine::Vec3 q = p - centre;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, std::min(radii.y, radii.z));
}

// A box of half size `half` whose edges are rounded by `rounding` (its extent stays `half`).
[[gnu::always_inline]] inline float RoundBoxDistance(const engine::Vec3& p,
                                                     const engine::Vec3& centre,
                                                     const engine::Vec3& half, float rounding)
{
  const engine::Vec3 q = glm::abs(p - centre) - (half - engine::Vec3(rounding));
  const engine::Vec3 outside = glm::max(q, engine::Vec3(0.0f));
  return glm::length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - rounding;
}

namespace detail
{
// Calls `task` once for each of 0..count-1, spread over `threads` threads (this one among them),
// and returns when all are done.
void InParallel(int threads, int count, const std::function<void(int)>& task);
} // namespace detail

template <class F>
MeshData IsosurfaceData(const F& field, const engine::Vec3& min, const engine::Vec3& max,
                        float cell, int threads)
{
  using engine::Vec2;
  using engine::Vec3;
  const Vec3 extent = max - min;
  const int nx = std::max(2, static_cast<int>(std::ceil(extent.x / cell)) + 1);
  const int ny = std::max(2, static_cast<int>(std::ceil(extent.y / cell)) + 1);
  const int nz = std::max(2, static_cast<int>(std::ceil(extent.z / cell)) + 1);
  const auto point = [&](int i, int j, int k) {
    return min + Vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * cell;
  };
  const auto at = [&](int i, int j, int k)
  {
    return (static_cast<size_t>(k) * static_cast<size_t>(ny) + static_cast<size_t>(j)) *
               static_cast<size_t>(nx) +
           static_cast<size_t>(i);
  };

  // Samples, block by block: a block whose centre lies far from the surface takes the centre's
  // value everywhere (only its sign matters there; no crossing can be near it).
  std::vector<float> values(static_cast<size_t>(nx) * static_cast<size_t>(ny) *
                            static_cast<size_t>(nz));
  // Samples of far blocks lie over two cells from the surface: no cube or edge with one of them
  // as its first corner is crossed, so the passes below skip those at once.
  std::vector<uint8_t> near(values.size(), 0);
  constexpr int kBlock = 4;
  constexpr int kSubBlock = 2;
  const float skipDistance = cell * (static_cast<float>(kBlock) * 0.87f + 2.0f);
  const float subSkipDistance = cell * (static_cast<float>(kSubBlock) * 0.87f + 2.0f);
  // Fills the samples [b, e) with the value at their centre if that lies farther than `skip`
  // from the surface, and otherwise hands each block of `step` samples on to `nearby`.
  const auto fill =
      [&](int bi, int bj, int bk, int ei, int ej, int ek, float skip, int step, auto nearby)
  {
    const Vec3 centre = (point(bi, bj, bk) + point(ei - 1, ej - 1, ek - 1)) * 0.5f;
    const float c = field(centre);
    const bool far = std::abs(c) > skip;
    for (int k = bk; k < ek; k += step)
      for (int j = bj; j < ej; j += step)
        for (int i = bi; i < ei; i += step)
          if (!far)
            nearby(i, j, k);
          else
            for (int z = k; z < std::min(k + step, ek); ++z)
              for (int y = j; y < std::min(j + step, ej); ++y)
                for (int x = i; x < std::min(i + step, ei); ++x)
                {
                  values[at(x, y, z)] = c;
                  near[at(x, y, z)] = 0;
                }
  };
  // Each row of blocks along y writes only its own samples.
  detail::InParallel(threads, (ny + kBlock - 1) / kBlock,
                     [&](int row)
                     {
                       const int bj = row * kBlock;
                       for (int bk = 0; bk < nz; bk += kBlock)
                         for (int bi = 0; bi < nx; bi += kBlock)
                         {
                           const int ei = std::min(bi + kBlock, nx), ej = std::min(bj + kBlock, ny),
                                     ek = std::min(bk + kBlock, nz);
                           fill(bi, bj, bk, ei, ej, ek, skipDistance, kSubBlock,
                                [&](int si, int sj, int sk)
                                {
                                  // A block near the surface, again in smaller blocks with the same
                                  // margin.
                                  const int fi = std::min(si + kSubBlock, ei),
                                            fj = std::min(sj + kSubBlock, ej),
                                            fk = std::min(sk + kSubBlock, ek);
                                  fill(si, sj, sk, fi, fj, fk, subSkipDistance, 1,
                                       [&](int i, int j, int k)
                                       {
                                         values[at(i, j, k)] = field(point(i, j, k));
                                         near[at(i, j, k)] = 1;
                                       });
                                });
                         }
                     });

  // One vertex per cube the surface crosses.
  MeshData b;
  std::vector<int32_t> cubeVertex(values.size(), -1);
  static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  static constexpr int kEdge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const float h = cell * 0.5f;
  // Each layer of cubes along z makes its vertices apart; joined in order, they come out as one
  // pass over the grid would make them.
  struct Layer
  {
    MeshData vertices;
    std::vector<size_t> cubes;
  };
  std::vector<Layer> layers(static_cast<size_t>(nz - 1));
  detail::InParallel(
      threads, nz - 1,
      [&](int k)
      {
        Layer& layer = layers[static_cast<size_t>(k)];
        for (int j = 0; j + 1 < ny; ++j)
          for (int i = 0; i + 1 < nx; ++i)
          {
            if (!near[at(i, j, k)])
              continue;
            float v[8];
            int inside = 0;
            for (int c = 0; c < 8; ++c)
            {
              v[c] = values[at(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2])];
              inside += v[c] < 0.0f;
            }
            if (inside == 0 || inside == 8)
              continue;
            Vec3 sum(0.0f);
            int crossings = 0;
            for (const auto& e : kEdge)
            {
              const float a = v[e[0]], c = v[e[1]];
              if ((a < 0.0f) == (c < 0.0f))
                continue;
              const float t = a / (a - c);
              const Vec3 pa(static_cast<float>(kCorner[e[0]][0]),
                            static_cast<float>(kCorner[e[0]][1]),
                            static_cast<float>(kCorner[e[0]][2]));
              const Vec3 pc(static_cast<float>(kCorner[e[1]][0]),
                            static_cast<float>(kCorner[e[1]][1]),
                            static_cast<float>(kCorner[e[1]][2]));
              sum += pa + (pc - pa) * t;
              ++crossings;
            }
            Vec3 p = point(i, j, k) + sum / static_cast<float>(crossings) * cell;
            const auto gradientAt = [&](const Vec3& q)
            {
              return Vec3(field(q + Vec3(h, 0, 0)) - field(q - Vec3(h, 0, 0)),
                          field(q + Vec3(0, h, 0)) - field(q - Vec3(0, h, 0)),
                          field(q + Vec3(0, 0, h)) - field(q - Vec3(0, 0, h))) /
                     (2.0f * h);
            };
            // Onto the surface itself (the mean of the crossings lies off it on a curve), by a
            // Newton step kept inside its cube; the step is short, so the gradient before it is the
            // normal after it.
            const Vec3 gradient = gradientAt(p);
            const float g2 = glm::dot(gradient, gradient);
            if (g2 > 1e-8f)
            {
              const Vec3 cubeMin = point(i, j, k);
              p = glm::clamp(p - gradient * (field(p) / g2), cubeMin, cubeMin + Vec3(cell));
            }
            layer.cubes.push_back(at(i, j, k));
            layer.vertices.positions.push_back(p);
            layer.vertices.normals.push_back(engine::math::Normalized(gradient));
            layer.vertices.uvs.push_back(Vec2(p.x, p.y));
          }
      });
  size_t vertexCount = 0;
  for (const Layer& layer : layers)
    vertexCount += layer.cubes.size();
  b.positions.reserve(vertexCount);
  b.normals.reserve(vertexCount);
  b.uvs.reserve(vertexCount);
  for (const Layer& layer : layers)
  {
    for (size_t c = 0; c < layer.cubes.size(); ++c)
      cubeVertex[layer.cubes[c]] = static_cast<int32_t>(b.positions.size() + c);
    b.positions.insert(b.positions.end(), layer.vertices.positions.begin(),
                       layer.vertices.positions.end());
    b.normals.insert(b.normals.end(), layer.vertices.normals.begin(), layer.vertices.normals.end());
    b.uvs.insert(b.uvs.end(), layer.vertices.uvs.begin(), layer.vertices.uvs.end());
  }

  // One quad per grid edge the surface crosses, joining the four cubes around that edge.
  const int n[3] = {nx, ny, nz};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
      {
        if (!near[at(i, j, k)])
          continue;
        const int p[3] = {i, j, k};
        const float here = values[at(i, j, k)];
        for (int axis = 0; axis < 3; ++axis)
        {
          const int u = (axis + 1) % 3, w = (axis + 2) % 3;
          if (p[axis] + 1 >= n[axis] || p[u] < 1 || p[w] < 1)
            continue;
          int q[3] = {i, j, k};
          q[axis] += 1;
          const float there = values[at(q[0], q[1], q[2])];
          if ((here < 0.0f) == (there < 0.0f))
            continue;
          int32_t quad[4];
          bool complete = true;
          for (int c = 0; c < 4; ++c)
          {
            int r[3] = {i, j, k};
            r[u] -= (c == 1 || c == 2) ? 1 : 0;
            r[w] -= (c == 2 || c == 3) ? 1 : 0;
            quad[c] = cubeVertex[at(r[0], r[1], r[2])];
            complete = complete && quad[c] >= 0;
          }
          if (!complete)
            continue;
          Vec3 outward(0.0f);
          outward[axis] = here < 0.0f ? 1.0f : -1.0f;
          // Both halves wound alike (by the quad's diagonals, which a thin half cannot
          // mislead), and kept even when one is degenerate, so the surface stays closed.
          uint32_t v[4];
          for (int c = 0; c < 4; ++c)
            v[c] = static_cast<uint32_t>(quad[c]);
          const Vec3 normal = glm::cross(b.positions[v[2]] - b.positions[v[0]],
                                         b.positions[v[3]] - b.positions[v[1]]);
          if (glm::dot(normal, outward) < 0.0f)
            std::swap(v[1], v[3]);
          b.triangles.insert(b.triangles.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
        }
      }
  return b;
}

} // namespace content::primitives
