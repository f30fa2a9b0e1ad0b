#include "engine/physics/TriangleBvh.h"

#include "engine/physics/Lanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine
{
namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kBins = 16;
constexpr uint32_t kMaxLeafSize = 4; // one packet

using lanes::F4;
using lanes::I4;
using lanes::Load;
using lanes::MaskOf;
using lanes::Max;
using lanes::Min;
using lanes::Splat;
inline F4 Point(const Vec3& p)
{
  return F4{p.x, p.y, p.z, 0.0f};
}

// ---- Building -------------------------------------------------------------------------------

struct Box
{
  F4 lo = Splat(kInf);
  F4 hi = Splat(-kInf);
  void Grow(F4 p)
  {
    lo = Min(lo, p);
    hi = Max(hi, p);
  }
  void Grow(const Box& b)
  {
    lo = Min(lo, b.lo);
    hi = Max(hi, b.hi);
  }
  // Half the surface area (the factor does not matter for comparisons).
  float Area() const
  {
    const F4 e = hi - lo;
    if (!(e[0] >= 0.0f))
      return 0.0f;
    return e[0] * e[1] + e[1] * e[2] + e[2] * e[0];
  }
};

struct Prim
{
  Box box;
  F4 centroid;
  uint32_t id;
};

// A node of the binary tree, before it is collapsed.
struct BinaryNode
{
  Box box;
  uint32_t leftOrFirst = 0; // inner: left child (the right one follows); leaf: first primitive
  uint32_t count = 0;       // primitives of a leaf, 0 for an inner node
};

struct Task
{
  uint32_t node;
  uint32_t first;
  uint32_t count;
  int depth;
  Box box;
  Box centroids;
};

bool Finite(const Vec3& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a triangle can be hit at all: corners in range, finite, and a non-zero area.
bool Usable(std::span<const Vec3> positions, uint32_t a, uint32_t b, uint32_t c)
{
  if (a >= positions.size() || b >= positions.size() || c >= positions.size())
    return false;
  const Vec3 &p0 = positions[a], &p1 = positions[b], &p2 = positions[c];
  return Finite(p0) && Finite(p1) && Finite(p2) && glm::cross(p1 - p0, p2 - p0) != Vec3(0.0f);
}

float LaneArea(float lx, float ly, float lz, float hx, float hy, float hz)
{
  const float ex = hx - lx, ey = hy - ly, ez = hz - lz;
  return ex >= 0.0f ? ex * ey + ey * ez + ez * ex : 0.0f;
}

int BinOf(float value, float lo, float scale, int bins)
{
  return std::min(bins - 1, std::max(0, static_cast<int>((value - lo) * scale)));
}

// Top-down binned SAH. Nodes of up to kMaxLeafSize primitives become leaves; bigger ones are
// split where the heuristic says, or in halves when every centroid is in one spot and from
// kMaxDepth on, so the tree stays within kMaxDepth + 32 levels.
std::vector<BinaryNode> BuildBinary(std::vector<Prim>& prims, const Box& rootBox,
                                    const Box& rootCentroids)
{
  std::vector<BinaryNode> nodes;
  nodes.reserve(2 * prims.size());
  nodes.emplace_back();
  std::vector<Task> tasks;
  tasks.push_back({0, 0, static_cast<uint32_t>(prims.size()), 1, rootBox, rootCentroids});
  std::array<std::array<Box, kBins>, 3> bins;
  std::array<std::array<uint32_t, kBins>, 3> counts;
  while (!tasks.empty())
  {
    const Task task = tasks.back();
    tasks.pop_back();
    nodes[task.node].box = task.box;
    nodes[task.node].leftOrFirst = task.first;
    nodes[task.node].count = task.count;
    // A packet tests four triangles at the cost of one: small nodes always become leaves.
    if (task.count <= kMaxLeafSize)
      continue;

    int bestAxis = -1, bestSplit = 0, binCount = 0;
    float bestCost = kInf;
    Box bestLeft, bestRight;
    F4 scale = Splat(0.0f);
    const F4 lo = task.centroids.lo;
    if (task.depth < TriangleBvh::kMaxDepth)
    {
      // One pass bins every primitive on all three axes. Small nodes use fewer bins: the sweep
      // costs as much per bin as binning costs per primitive.
      binCount = static_cast<int>(std::clamp<uint32_t>(task.count, 4, kBins));
      for (int axis = 0; axis < 3; ++axis)
      {
        const float extent = task.centroids.hi[axis] - task.centroids.lo[axis];
        scale[axis] = extent > 0.0f ? binCount / extent : 0.0f;
        std::fill_n(bins[axis].begin(), binCount, Box{});
        std::fill_n(counts[axis].begin(), binCount, 0u);
      }
      for (uint32_t i = task.first, end = task.first + task.count; i < end; ++i)
      {
        const Prim& p = prims[i];
        for (int axis = 0; axis < 3; ++axis)
        {
          const int b = BinOf(p.centroid[axis], lo[axis], scale[axis], binCount);
          bins[axis][b].Grow(p.box);
          ++counts[axis][b];
        }
      }
      // Sweep the planes between bins. A leaf packet tests four triangles at once, so the cost
      // of a side is its area times the packets its triangles fill.
      for (int axis = 0; axis < 3; ++axis)
      {
        if (scale[axis] == 0.0f)
          continue;
        std::array<float, kBins - 1> rightArea;
        std::array<uint32_t, kBins - 1> rightCounts;
        Box right;
        uint32_t r = 0;
        for (int i = binCount - 1; i > 0; --i)
        {
          right.Grow(bins[axis][i]);
          r += counts[axis][i];
          rightArea[i - 1] = right.Area();
          rightCounts[i - 1] = r;
        }
        Box left;
        uint32_t l = 0;
        for (int i = 0; i < binCount - 1; ++i)
        {
          left.Grow(bins[axis][i]);
          l += counts[axis][i];
          if (l == 0 || rightCounts[i] == 0)
            continue;
          const float cost =
              left.Area() * ((l + 3) / 4) + rightArea[i] * ((rightCounts[i] + 3) / 4);
          if (cost < bestCost)
          {
            bestCost = cost;
            bestAxis = axis;
            bestSplit = i;
          }
        }
      }
      if (bestAxis >= 0)
        for (int i = 0; i < binCount; ++i)
          (i <= bestSplit ? bestLeft : bestRight).Grow(bins[bestAxis][i]);
    }

    Task left{0, task.first, 0, task.depth + 1, Box{}, Box{}};
    Task right{0, 0, 0, task.depth + 1, Box{}, Box{}};
    if (bestAxis >= 0)
    {
      // Partition in place, collecting the children's centroid boxes on the way.
      uint32_t i = task.first, j = task.first + task.count;
      const float axisLo = lo[bestAxis], axisScale = scale[bestAxis];
      while (i < j)
      {
        if (BinOf(prims[i].centroid[bestAxis], axisLo, axisScale, binCount) <= bestSplit)
        {
          left.centroids.Grow(prims[i].centroid);
          ++i;
        }
        else
        {
          --j;
          std::swap(prims[i], prims[j]);
          right.centroids.Grow(prims[j].centroid);
        }
      }
      left.count = i - task.first;
      left.box = bestLeft;
      right.box = bestRight;
    }
    else
    {
      // Every centroid in one spot, or past kMaxDepth: halves.
      left.count = task.count / 2;
      for (uint32_t i = task.first; i < task.first + task.count; ++i)
      {
        Task& side = i < task.first + left.count ? left : right;
        side.box.Grow(prims[i].box);
        side.centroids.Grow(prims[i].centroid);
      }
    }
    const uint32_t leftIndex = static_cast<uint32_t>(nodes.size());
    nodes.resize(nodes.size() + 2);
    nodes[task.node].leftOrFirst = leftIndex;
    nodes[task.node].count = 0;
    left.node = leftIndex;
    right.node = leftIndex + 1;
    right.first = task.first + left.count;
    right.count = task.count - left.count;
    tasks.push_back(right);
    tasks.push_back(left);
  }
  return nodes;
}

// ---- Packets: four triangles side by side ------------------------------------------------

// Writes triangle t (corner and two edges) into lane k of a packet; t must be in range.
template <class PacketT>
void WriteLane(PacketT& p, int k, std::span<const Vec3> positions,
               std::span<const uint32_t> indices, uint32_t t)
{
  const Vec3 v0 = positions[indices[3 * t]];
  const Vec3 e1 = positions[indices[3 * t + 1]] - v0;
  const Vec3 e2 = positions[indices[3 * t + 2]] - v0;
  p.v0X.v[k] = v0.x;
  p.v0Y.v[k] = v0.y;
  p.v0Z.v[k] = v0.z;
  p.e1X.v[k] = e1.x;
  p.e1Y.v[k] = e1.y;
  p.e1Z.v[k] = e1.z;
  p.e2X.v[k] = e2.x;
  p.e2Y.v[k] = e2.y;
  p.e2Z.v[k] = e2.z;
}

// ---- Querying: four lanes at a time ---------------------------------------------------------

} // namespace

void TriangleBvh::Clear()
{
  _nodes.clear();
  _packets.clear();
  _excluded.clear();
  _builtSpread = 0.0f;
  _triangleCount = 0;
  _depth = 0;
  _bounds = Bounds();
}

void TriangleBvh::Build(std::span<const Vec3> positions, std::span<const uint32_t> indices)
{
  Clear();
  const size_t triangles = indices.size() / 3;
  std::vector<Prim> prims;
  prims.reserve(triangles);
  Box rootBox, rootCentroids;
  for (size_t t = 0; t < triangles; ++t)
  {
    const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    if (!Usable(positions, a, b, c))
    {
      _excluded.push_back(static_cast<uint32_t>(t));
      continue;
    }
    const Vec3 &p0 = positions[a], &p1 = positions[b], &p2 = positions[c];
    Prim p;
    p.box.Grow(Point(p0));
    p.box.Grow(Point(p1));
    p.box.Grow(Point(p2));
    p.centroid = Point((p0 + p1 + p2) * (1.0f / 3.0f));
    p.id = static_cast<uint32_t>(t);
    rootBox.Grow(p.box);
    rootCentroids.Grow(p.centroid);
    prims.push_back(p);
  }
  if (prims.empty())
    return;
  _triangleCount = prims.size();
  _bounds = Bounds::FromMinMax(Vec3(rootBox.lo[0], rootBox.lo[1], rootBox.lo[2]),
                               Vec3(rootBox.hi[0], rootBox.hi[1], rootBox.hi[2]));
  const std::vector<BinaryNode> binary = BuildBinary(prims, rootBox, rootCentroids);

  auto makePacket = [&](const BinaryNode& leaf)
  {
    Packet p{};
    for (uint32_t k = 0; k < leaf.count; ++k)
    {
      const uint32_t t = prims[leaf.leftOrFirst + k].id;
      WriteLane(p, int(k), positions, indices, t);
      p.id[k] = t;
    }
    _packets.push_back(p);
    return static_cast<uint32_t>(_packets.size() - 1) | kLeafBit;
  };

  // Collapse: every four-wide node takes the two children of a binary node and keeps opening
  // its largest inner child until it has four.
  _nodes.reserve(binary.size() / 2 + 1);
  _packets.reserve(binary.size() / 2 + 1);
  struct Pending
  {
    uint32_t binary;
    uint32_t node;
    int depth;
  };
  std::vector<Pending> pending;
  _nodes.emplace_back();
  pending.push_back({0, 0, 1});
  while (!pending.empty())
  {
    const Pending job = pending.back();
    pending.pop_back();
    _depth = std::max(_depth, job.depth);
    std::array<uint32_t, 4> children{};
    uint32_t count = 0;
    const BinaryNode& top = binary[job.binary];
    if (top.count > 0)
      children[count++] = job.binary; // a lone leaf under the root
    else
    {
      children[count++] = top.leftOrFirst;
      children[count++] = top.leftOrFirst + 1;
      while (count < 4)
      {
        int widest = -1;
        float widestArea = -1.0f;
        for (uint32_t i = 0; i < count; ++i)
          if (binary[children[i]].count == 0 && binary[children[i]].box.Area() > widestArea)
          {
            widestArea = binary[children[i]].box.Area();
            widest = static_cast<int>(i);
          }
        if (widest < 0)
          break;
        const uint32_t open = children[static_cast<size_t>(widest)];
        children[static_cast<size_t>(widest)] = binary[open].leftOrFirst;
        children[count++] = binary[open].leftOrFirst + 1;
      }
    }
    std::array<uint32_t, 4> refs{};
    for (uint32_t i = 0; i < count; ++i)
    {
      const BinaryNode& child = binary[children[i]];
      if (child.count > 0)
        refs[i] = makePacket(child);
      else
      {
        refs[i] = static_cast<uint32_t>(_nodes.size());
        _nodes.emplace_back();
        pending.push_back({children[i], refs[i], job.depth + 1});
      }
    }
    Node& node = _nodes[job.node];
    node = Node{};
    node.count = count;
    for (uint32_t i = 0; i < 4; ++i)
    {
      // Unused lanes get an empty box, which the query never enters.
      const Box b = i < count ? binary[children[i]].box : Box{};
      lanes::SetBox(node, static_cast<int>(i), b.lo, b.hi);
      node.child[i] = refs[i];
    }
  }
  _builtSpread = Spread();
}

float TriangleBvh::Spread() const
{
  float inner = 0.0f, leaves = 0.0f;
  for (const Node& n : _nodes)
    for (uint32_t i = 0; i < n.count; ++i)
    {
      const float a =
          LaneArea(n.loX.v[i], n.loY.v[i], n.loZ.v[i], n.hiX.v[i], n.hiY.v[i], n.hiZ.v[i]);
      (n.child[i] & kLeafBit ? leaves : inner) += a;
    }
  return leaves > 0.0f ? inner / leaves : 0.0f;
}

bool TriangleBvh::Refit(std::span<const Vec3> positions, std::span<const uint32_t> indices)
{
  if (_nodes.empty())
    return false;
  for (uint32_t t : _excluded)
    if (3 * size_t(t) + 2 < indices.size() &&
        Usable(positions, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]))
    {
      Clear();
      return false;
    }
  // Packets: new corners and edges; every kept triangle must still be usable.
  for (Packet& p : _packets)
    for (int k = 0; k < 4; ++k)
    {
      if (p.e1X.v[k] == 0.0f && p.e1Y.v[k] == 0.0f && p.e1Z.v[k] == 0.0f && p.e2X.v[k] == 0.0f &&
          p.e2Y.v[k] == 0.0f && p.e2Z.v[k] == 0.0f)
        continue; // an unused lane
      const uint32_t t = p.id[k];
      if (3 * size_t(t) + 2 >= indices.size() ||
          !Usable(positions, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]))
      {
        Clear();
        return false;
      }
      WriteLane(p, k, positions, indices, t);
    }
  // Boxes bottom-up: children always come after their parent in the node array.
  _refitScratch.resize(_nodes.size() * 6);
  for (size_t ni = _nodes.size(); ni-- > 0;)
  {
    Node& n = _nodes[ni];
    float box[6] = {kInf, kInf, kInf, -kInf, -kInf, -kInf};
    for (uint32_t i = 0; i < n.count; ++i)
    {
      float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
      const uint32_t ref = n.child[i];
      if (ref & kLeafBit)
      {
        const Packet& p = _packets[ref & ~kLeafBit];
        const Lane4* v0[3] = {&p.v0X, &p.v0Y, &p.v0Z};
        const Lane4* e1[3] = {&p.e1X, &p.e1Y, &p.e1Z};
        const Lane4* e2[3] = {&p.e2X, &p.e2Y, &p.e2Z};
        for (int k = 0; k < 4; ++k)
        {
          bool used = false;
          for (int a = 0; a < 3; ++a)
            used = used || e1[a]->v[k] != 0.0f || e2[a]->v[k] != 0.0f;
          if (!used)
            continue;
          for (int a = 0; a < 3; ++a)
          {
            const float c0 = v0[a]->v[k], c1 = c0 + e1[a]->v[k], c2 = c0 + e2[a]->v[k];
            lo[a] = std::min({lo[a], c0, c1, c2});
            hi[a] = std::max({hi[a], c0, c1, c2});
          }
        }
      }
      else
      {
        const float* c = &_refitScratch[6 * size_t(ref)];
        for (int a = 0; a < 3; ++a)
        {
          lo[a] = c[a];
          hi[a] = c[3 + a];
        }
      }
      lanes::SetBox(n, static_cast<int>(i), lo, hi);
      for (int a = 0; a < 3; ++a)
      {
        box[a] = std::min(box[a], lo[a]);
        box[3 + a] = std::max(box[3 + a], hi[a]);
      }
    }
    std::copy(box, box + 6, &_refitScratch[6 * ni]);
  }
  // Inner boxes that grew far more than the leaves mean the structure no longer fits the mesh.
  if (Spread() > 2.0f * _builtSpread + 1.0f)
  {
    Clear();
    return false;
  }
  const float* root = _refitScratch.data();
  _bounds = Bounds::FromMinMax(Vec3(root[0], root[1], root[2]), Vec3(root[3], root[4], root[5]));
  return true;
}

bool TriangleBvh::Intersect(const Vec3& origin, const Vec3& direction, float maxDistance,
                            bool hitBackfaces, Hit& hit) const
{
  if (_nodes.empty() || !(maxDistance >= 0.0f))
    return false;
  const Node* nodes = _nodes.data();
  const Packet* packets = _packets.data();
  const F4 ox = Splat(origin.x), oy = Splat(origin.y), oz = Splat(origin.z);
  const F4 dx = Splat(direction.x), dy = Splat(direction.y), dz = Splat(direction.z);
  const F4 zero = Splat(0.0f), one = Splat(1.0f);
  const lanes::RaySlabs<Node> slabs(origin, direction);

  float best = maxDistance;
  uint32_t bestId = 0;
  float bestU = 0.0f, bestV = 0.0f;
  const Packet* bestPacket = nullptr;
  int bestLane = 0;
  bool found = false;

  struct Entry
  {
    uint32_t ref;
    float distance;
  };
  // Each four-wide level leaves at most three siblings behind.
  std::array<Entry, 3 * (kMaxDepth + 32) + 4> stack;
  int sp = 0;
  uint32_t current = 0;
  for (;;)
  {
    if ((current & kLeafBit) == 0)
    {
      const Node& n = nodes[current];
      F4 tmin;
      int mask = slabs.Meets(n, Splat(best), tmin);
      if (mask != 0)
      {
        const int first = __builtin_ctz(static_cast<unsigned>(mask));
        mask &= mask - 1;
        if (mask == 0)
        {
          current = n.child[first]; // one child hit: nothing to stack
          continue;
        }
        // Visit the nearest child next; stack the others farthest first.
        uint32_t refs[4] = {n.child[first]};
        float dist[4] = {tmin[first]};
        int hits = 1;
        for (; mask != 0; mask &= mask - 1)
        {
          const int lane = __builtin_ctz(static_cast<unsigned>(mask));
          const float d = tmin[lane];
          int at = hits++;
          while (at > 0 && dist[at - 1] < d)
          {
            dist[at] = dist[at - 1];
            refs[at] = refs[at - 1];
            --at;
          }
          dist[at] = d;
          refs[at] = n.child[lane];
        }
        for (int k = 0; k < hits - 1; ++k)
          stack[sp++] = {refs[k], dist[k]};
        current = refs[hits - 1];
        continue;
      }
    }
    else
    {
      const Packet& p = packets[current & ~kLeafBit];
      const F4 e1x = Load(p.e1X), e1y = Load(p.e1Y), e1z = Load(p.e1Z);
      const F4 e2x = Load(p.e2X), e2y = Load(p.e2Y), e2z = Load(p.e2Z);
      const F4 px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
      const F4 det = e1x * px + e1y * py + e1z * pz;
      const F4 invDet = one / det; // infinite on degenerate lanes, which the checks drop
      const F4 sx = ox - Load(p.v0X), sy = oy - Load(p.v0Y), sz = oz - Load(p.v0Z);
      const F4 u = (sx * px + sy * py + sz * pz) * invDet;
      const F4 qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
      const F4 v = (dx * qx + dy * qy + dz * qz) * invDet;
      const F4 t = (e2x * qx + e2y * qy + e2z * qz) * invDet;
      // det is minus the dot of the direction with the face normal: positive on front faces.
      const I4 facing = hitBackfaces ? (det != zero) : (det > zero);
      const I4 inside = (u >= zero) & (v >= zero) & (u + v <= one);
      const I4 near = (t >= zero) & (t < Splat(best));
      for (int mask = MaskOf(facing & inside & near); mask != 0; mask &= mask - 1)
      {
        const int lane = __builtin_ctz(static_cast<unsigned>(mask));
        if (t[lane] < best)
        {
          best = t[lane];
          bestU = u[lane];
          bestV = v[lane];
          bestId = p.id[lane];
          bestPacket = &p;
          bestLane = lane;
          found = true;
        }
      }
    }
    // Next from the stack, skipping what starts beyond the nearest hit so far.
    while (sp > 0 && stack[sp - 1].distance > best)
      --sp;
    if (sp == 0)
      break;
    current = stack[--sp].ref;
  }
  if (!found)
    return false;
  hit.distance = best;
  hit.u = bestU;
  hit.v = bestV;
  hit.triangle = bestId;
  const Packet& p = *bestPacket;
  const Vec3 e1(p.e1X.v[bestLane], p.e1Y.v[bestLane], p.e1Z.v[bestLane]);
  const Vec3 e2(p.e2X.v[bestLane], p.e2Y.v[bestLane], p.e2Z.v[bestLane]);
  hit.normal = glm::cross(e1, e2);
  return true;
}

} // namespace engine
