#include "content/Primitives.h"

#include "engine/geometry/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <tuple>
#include <unordered_map>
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

float SmoothUnion(float a, float b, float k)
{
  if (k <= 0.0f)
    return std::min(a, b);
  const float h = std::max(k - std::abs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

float CapsuleDistance(const Vec3& p, const Vec3& a, const Vec3& b, float radius)
{
  const Vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  const float t =
      lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t)) - radius;
}

float EllipsoidDistance(const Vec3& p, const Vec3& centre, const Vec3& radii)
{
  // The usual bound: exact on the surface, close to the distance near it.
  const Vec3 q = p - centre;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, std::min(radii.y, radii.z));
}

float RoundBoxDistance(const Vec3& p, const Vec3& centre, const Vec3& half, float rounding)
{
  const Vec3 q = glm::abs(p - centre) - (half - Vec3(rounding));
  const Vec3 outside = glm::max(q, Vec3(0.0f));
  return glm::length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - rounding;
}

std::shared_ptr<engine::Mesh> Isosurface(const Field& field, const Vec3& min, const Vec3& max,
                                         float cell, std::string name)
{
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
  for (int bk = 0; bk < nz; bk += kBlock)
    for (int bj = 0; bj < ny; bj += kBlock)
      for (int bi = 0; bi < nx; bi += kBlock)
      {
        const int ei = std::min(bi + kBlock, nx), ej = std::min(bj + kBlock, ny),
                  ek = std::min(bk + kBlock, nz);
        fill(bi, bj, bk, ei, ej, ek, skipDistance, kSubBlock,
             [&](int si, int sj, int sk)
             {
               // A block near the surface, again in smaller blocks with the same margin.
               const int fi = std::min(si + kSubBlock, ei), fj = std::min(sj + kSubBlock, ej),
                         fk = std::min(sk + kSubBlock, ek);
               fill(si, sj, sk, fi, fj, fk, subSkipDistance, 1,
                    [&](int i, int j, int k)
                    {
                      values[at(i, j, k)] = field(point(i, j, k));
                      near[at(i, j, k)] = 1;
                    });
             });
      }

  // One vertex per cube the surface crosses.
  Builder b;
  std::vector<int32_t> cubeVertex(values.size(), -1);
  static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  static constexpr int kEdge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const float h = cell * 0.5f;
  for (int k = 0; k + 1 < nz; ++k)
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
          const Vec3 pa(static_cast<float>(kCorner[e[0]][0]), static_cast<float>(kCorner[e[0]][1]),
                        static_cast<float>(kCorner[e[0]][2]));
          const Vec3 pc(static_cast<float>(kCorner[e[1]][0]), static_cast<float>(kCorner[e[1]][1]),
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
        cubeVertex[at(i, j, k)] =
            static_cast<int32_t>(b.Add(p, engine::math::Normalized(gradient), Vec2(p.x, p.y)));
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
  return b.Finish(std::move(name));
}

namespace
{
// The solids below are polygonised once per shape: a later call with the same shape gets its own
// copy of the first mesh (a new mesh, free to change), named as asked.
template <class Make>
std::shared_ptr<engine::Mesh> Remembered(const std::string& shape, std::string name, Make make)
{
  static std::mutex guard;
  static std::unordered_map<std::string, std::shared_ptr<const engine::Mesh>> built;
  std::lock_guard lock(guard);
  auto& first = built[shape];
  if (!first)
    first = make();
  auto mesh = std::make_shared<engine::Mesh>(*first);
  mesh->name = std::move(name);
  return mesh;
}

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
  const float half = std::max(length * 0.5f - radius * 1.3f, 0.0f);
  const Field bone = [=](const Vec3& p)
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
  const Vec3 reach(radius * 2.2f, half + radius * 2.0f, radius * 1.6f);
  return Remembered(ShapeKey("bone", {radius, length}), std::move(name),
                    [&] { return Isosurface(bone, -reach, reach, radius * 0.4f, "Bone"); });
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
  const Vec2 middle(0.0f, 0.45f);
  for (float z : {1.0f, -1.0f})
  {
    const Vec3 n(0.0f, 0.0f, z);
    const uint32_t centre =
        b.Add(Vec3(middle.x * size.x, middle.y * size.y, z * size.z * 0.5f), n, {0.5f, 0.5f});
    uint32_t first = 0;
    for (int i = 0; i < kCount; ++i)
    {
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
  const float wall = std::min(std::min(size.x, size.z) * 0.06f, size.y);
  const float floor = size.y * 0.3f;
  const Field tray = [=](const Vec3& p)
  {
    const float rounding = wall * 0.45f;
    const float outer = RoundBoxDistance(p, Vec3(0.0f), h, rounding);
    // The hollow: the inside of the rim, from the floor's top up past the rim.
    const float inner = RoundBoxDistance(p, Vec3(0.0f, floor + h.y, 0.0f),
                                         Vec3(h.x - wall, h.y, h.z - wall), rounding);
    return std::max(outer, -inner);
  };
  const float cell = std::max(wall * 0.5f, std::max(size.x, size.z) / 90.0f);
  const Vec3 pad(cell * 3.0f);
  return Remembered(ShapeKey("tray", {size.x, size.y, size.z}), std::move(name),
                    [&] { return Isosurface(tray, -h - pad, h + pad, cell, "Tray"); });
}

std::shared_ptr<engine::Mesh> Blob(float radius, int seed, std::string name)
{
  // Lumps round a squat middle, placed by a small hash of the seed.
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(seed);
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
    const float a = 2.0f * engine::math::kPi * (static_cast<float>(i) + next() * 0.6f) / 5.0f;
    const float out = radius * (0.45f + 0.2f * next());
    lumps.push_back({Vec3(std::cos(a) * out, radius * 0.1f * next(), std::sin(a) * out),
                     radius * (0.42f + 0.15f * next())});
  }
  const Field blob = [=](const Vec3& p)
  {
    float d = EllipsoidDistance(p, Vec3(0.0f), Vec3(radius * 0.75f, radius * 0.6f, radius * 0.75f));
    for (const Lump& lump : lumps)
      d = SmoothUnion(
          d, EllipsoidDistance(p, lump.centre, Vec3(lump.radius, lump.radius * 0.8f, lump.radius)),
          radius * 0.35f);
    return d;
  };
  const Vec3 reach(radius * 1.4f);
  return Remembered(ShapeKey("blob", {radius, static_cast<float>(seed)}), std::move(name),
                    [&] { return Isosurface(blob, -reach, reach, radius * 0.18f, "Blob"); });
}

std::shared_ptr<engine::Mesh> CottonPad(float radius, std::string name)
{
  const Field pad = [=](const Vec3& p)
  {
    // A flat round cushion, its top puffed by a few soft bumps.
    const float flat = std::sqrt(p.x * p.x + p.z * p.z);
    const Vec2 q(flat - radius * 0.7f, std::abs(p.y) - radius * 0.1f);
    float d =
        glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius * 0.3f;
    for (int i = 0; i < 6; ++i)
    {
      const float a = 2.0f * engine::math::kPi * static_cast<float>(i) / 6.0f;
      d = SmoothUnion(d,
                      EllipsoidDistance(p, Vec3(std::cos(a), 0.0f, std::sin(a)) * (radius * 0.55f),
                                        Vec3(radius * 0.38f, radius * 0.42f, radius * 0.38f)),
                      radius * 0.25f);
    }
    return d;
  };
  const Vec3 reach(radius * 1.25f, radius * 0.8f, radius * 1.25f);
  return Isosurface(pad, -reach, reach, radius * 0.12f, std::move(name));
}

} // namespace content::primitives
