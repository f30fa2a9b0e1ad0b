#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine
{
namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kBins = 16;
// Relative cost of visiting a node against testing one triangle.
constexpr float kTraversalCost = 1.0f;

struct Box
{
  Vec3 lo{kInf};
  Vec3 hi{-kInf};
  void Grow(const Vec3& p)
  {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  void Grow(const Box& b)
  {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  float Area() const
  {
    const Vec3 e = hi - lo;
    if (e.x < 0.0f)
      return 0.0f;
    return e.x * e.y + e.y * e.z + e.z * e.x;
  }
};

struct Prim
{
  Box box;
  Vec3 centroid;
  uint32_t id;
};

bool Finite(const Vec3& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float SafeInverse(float d)
{
  constexpr float kTiny = 1e-20f;
  if (std::abs(d) < kTiny)
    d = d < 0.0f ? -kTiny : kTiny;
  return 1.0f / d;
}

// Entry distance of the ray into the box, or kInf when it misses within [0, tMax].
inline float SlabTest(const Vec3& lo, const Vec3& hi, const Vec3& o, const Vec3& inv, float tMax)
{
  const float tx1 = (lo.x - o.x) * inv.x, tx2 = (hi.x - o.x) * inv.x;
  float tmin = std::min(tx1, tx2), tmax = std::max(tx1, tx2);
  const float ty1 = (lo.y - o.y) * inv.y, ty2 = (hi.y - o.y) * inv.y;
  tmin = std::max(tmin, std::min(ty1, ty2));
  tmax = std::min(tmax, std::max(ty1, ty2));
  const float tz1 = (lo.z - o.z) * inv.z, tz2 = (hi.z - o.z) * inv.z;
  tmin = std::max(tmin, std::min(tz1, tz2));
  tmax = std::min(tmax, std::max(tz1, tz2));
  return (tmax >= tmin && tmax >= 0.0f && tmin <= tMax) ? tmin : kInf;
}
} // namespace

void TriangleBvh::Clear()
{
  _nodes.clear();
  _tris.clear();
  _triIds.clear();
  _depth = 0;
}

Bounds TriangleBvh::bounds() const
{
  if (_nodes.empty())
    return Bounds();
  return Bounds::FromMinMax(_nodes[0].min, _nodes[0].max);
}

void TriangleBvh::Build(std::span<const Vec3> positions, std::span<const uint32_t> indices)
{
  Clear();
  const size_t triangleCount = indices.size() / 3;
  std::vector<Prim> prims;
  prims.reserve(triangleCount);
  for (size_t t = 0; t < triangleCount; ++t)
  {
    const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size())
      continue;
    const Vec3 &p0 = positions[a], &p1 = positions[b], &p2 = positions[c];
    if (!Finite(p0) || !Finite(p1) || !Finite(p2))
      continue;
    if (glm::cross(p1 - p0, p2 - p0) == Vec3(0.0f))
      continue;
    Prim p;
    p.box.Grow(p0);
    p.box.Grow(p1);
    p.box.Grow(p2);
    p.centroid = (p0 + p1 + p2) * (1.0f / 3.0f);
    p.id = static_cast<uint32_t>(t);
    prims.push_back(p);
  }
  if (prims.empty())
    return;

  _nodes.reserve(2 * prims.size());
  _nodes.push_back(Node{});

  struct Task
  {
    uint32_t node;
    uint32_t first;
    uint32_t count;
    int depth;
  };
  std::vector<Task> tasks;
  tasks.push_back({0, 0, static_cast<uint32_t>(prims.size()), 1});
  while (!tasks.empty())
  {
    const Task task = tasks.back();
    tasks.pop_back();
    _depth = std::max(_depth, task.depth);

    Box box, centroids;
    for (uint32_t i = task.first; i < task.first + task.count; ++i)
    {
      box.Grow(prims[i].box);
      centroids.Grow(prims[i].centroid);
    }
    Node& node = _nodes[task.node];
    node.min = box.lo;
    node.max = box.hi;
    node.leftOrFirst = task.first;
    node.count = task.count;
    if (task.count <= 2 || task.depth >= kMaxDepth)
      continue;

    // Binned SAH: the best plane over every axis.
    int bestAxis = -1;
    int bestSplit = 0;
    float bestCost = kInf;
    for (int axis = 0; axis < 3; ++axis)
    {
      const float lo = centroids.lo[axis], hi = centroids.hi[axis];
      if (!(hi > lo))
        continue;
      std::array<Box, kBins> bins;
      std::array<uint32_t, kBins> counts{};
      const float scale = kBins / (hi - lo);
      for (uint32_t i = task.first; i < task.first + task.count; ++i)
      {
        const int b = std::min(kBins - 1, static_cast<int>((prims[i].centroid[axis] - lo) * scale));
        bins[b].Grow(prims[i].box);
        ++counts[b];
      }
      std::array<float, kBins - 1> leftArea{}, rightArea{};
      std::array<uint32_t, kBins - 1> leftCount{}, rightCount{};
      Box left, right;
      uint32_t l = 0, r = 0;
      for (int i = 0; i < kBins - 1; ++i)
      {
        left.Grow(bins[i]);
        l += counts[i];
        leftArea[i] = left.Area();
        leftCount[i] = l;
        right.Grow(bins[kBins - 1 - i]);
        r += counts[kBins - 1 - i];
        rightArea[kBins - 2 - i] = right.Area();
        rightCount[kBins - 2 - i] = r;
      }
      for (int i = 0; i < kBins - 1; ++i)
      {
        if (leftCount[i] == 0 || rightCount[i] == 0)
          continue;
        const float cost = leftArea[i] * leftCount[i] + rightArea[i] * rightCount[i];
        if (cost < bestCost)
        {
          bestCost = cost;
          bestAxis = axis;
          bestSplit = i;
        }
      }
    }

    uint32_t leftCountFinal = 0;
    const float leafCost = box.Area() * task.count;
    const float splitCost = kTraversalCost * box.Area() + bestCost;
    if (bestAxis >= 0 && (splitCost < leafCost || task.count > kMaxLeafSize))
    {
      const float lo = centroids.lo[bestAxis];
      const float scale = kBins / (centroids.hi[bestAxis] - lo);
      auto mid =
          std::partition(prims.begin() + task.first, prims.begin() + task.first + task.count,
                         [&](const Prim& p)
                         {
                           const int b = std::min(
                               kBins - 1, static_cast<int>((p.centroid[bestAxis] - lo) * scale));
                           return b <= bestSplit;
                         });
      leftCountFinal = static_cast<uint32_t>(mid - (prims.begin() + task.first));
    }
    else if (task.count > kMaxLeafSize)
    {
      // Every centroid in one spot: split the list in halves to keep leaves small.
      leftCountFinal = task.count / 2;
    }
    if (leftCountFinal == 0 || leftCountFinal == task.count)
      continue; // stays a leaf

    const uint32_t leftIndex = static_cast<uint32_t>(_nodes.size());
    _nodes.push_back(Node{});
    _nodes.push_back(Node{});
    Node& parent = _nodes[task.node]; // push_back may have moved the array
    parent.leftOrFirst = leftIndex;
    parent.count = 0;
    tasks.push_back(
        {leftIndex + 1, task.first + leftCountFinal, task.count - leftCountFinal, task.depth + 1});
    tasks.push_back({leftIndex, task.first, leftCountFinal, task.depth + 1});
  }

  _tris.resize(prims.size());
  _triIds.resize(prims.size());
  for (size_t i = 0; i < prims.size(); ++i)
  {
    const uint32_t t = prims[i].id;
    const Vec3& p0 = positions[indices[3 * t]];
    _tris[i] = Tri{p0, positions[indices[3 * t + 1]] - p0, positions[indices[3 * t + 2]] - p0};
    _triIds[i] = t;
  }
  _nodes.shrink_to_fit();
}

bool TriangleBvh::Intersect(const Vec3& origin, const Vec3& direction, float maxDistance,
                            bool hitBackfaces, Hit& hit) const
{
  if (_nodes.empty() || !(maxDistance >= 0.0f))
    return false;
  const Vec3 inv(SafeInverse(direction.x), SafeInverse(direction.y), SafeInverse(direction.z));
  float best = maxDistance;
  uint32_t bestTri = UINT32_MAX;
  float bestU = 0.0f, bestV = 0.0f;

  struct Entry
  {
    uint32_t node;
    float distance;
  };
  std::array<Entry, kMaxDepth + 2> stack;
  int sp = 0;

  if (SlabTest(_nodes[0].min, _nodes[0].max, origin, inv, best) == kInf)
    return false;
  uint32_t current = 0;
  for (;;)
  {
    const Node& node = _nodes[current];
    if (node.count > 0)
    {
      const Tri* tri = _tris.data() + node.leftOrFirst;
      for (uint32_t i = 0; i < node.count; ++i, ++tri)
      {
        const Vec3 p = glm::cross(direction, tri->e2);
        const float det = glm::dot(tri->e1, p);
        // det is minus the dot of the direction with the face normal: positive on front faces.
        if (hitBackfaces ? det == 0.0f : !(det > 0.0f))
          continue;
        const float invDet = 1.0f / det;
        const Vec3 s = origin - tri->v0;
        const float u = glm::dot(s, p) * invDet;
        if (u < 0.0f || u > 1.0f)
          continue;
        const Vec3 q = glm::cross(s, tri->e1);
        const float v = glm::dot(direction, q) * invDet;
        if (v < 0.0f || u + v > 1.0f)
          continue;
        const float t = glm::dot(tri->e2, q) * invDet;
        if (t >= 0.0f && t < best)
        {
          best = t;
          bestTri = node.leftOrFirst + i;
          bestU = u;
          bestV = v;
        }
      }
    }
    else
    {
      uint32_t near = node.leftOrFirst, far = near + 1;
      float dNear = SlabTest(_nodes[near].min, _nodes[near].max, origin, inv, best);
      float dFar = SlabTest(_nodes[far].min, _nodes[far].max, origin, inv, best);
      if (dFar < dNear)
      {
        std::swap(near, far);
        std::swap(dNear, dFar);
      }
      if (dNear != kInf)
      {
        if (dFar != kInf)
          stack[sp++] = {far, dFar};
        current = near;
        continue;
      }
    }
    // Next node from the stack, skipping those that start beyond the nearest hit so far.
    for (;;)
    {
      if (sp == 0)
        goto done;
      const Entry e = stack[--sp];
      if (e.distance <= best)
      {
        current = e.node;
        break;
      }
    }
  }
done:
  if (bestTri == UINT32_MAX)
    return false;
  hit.distance = best;
  hit.u = bestU;
  hit.v = bestV;
  hit.triangle = _triIds[bestTri];
  return true;
}

} // namespace engine
