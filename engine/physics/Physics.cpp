#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{

Physics::Physics(Scene& scene) : _scene(&scene) {}

void Physics::Register(Collider& collider)
{
  for (const auto& e : _entries)
    if (e.ref.Get() == &collider)
      return;
  Entry entry;
  entry.ref = Ref<Collider>(&collider);
  entry.collider = &collider;
  _entries.push_back(std::move(entry));
  _stale = true;
}

void Physics::Unregister(Collider& collider)
{
  std::erase_if(_entries, [&](const Entry& e) { return e.ref.Get() == &collider || !e.ref; });
  _stale = true;
}

size_t Physics::colliderCount() const
{
  return static_cast<size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return bool(e.ref); }));
}

void Physics::OnObjectDestroyed(Object& object)
{
  const size_t before = _entries.size();
  std::erase_if(_entries,
                [&](const Entry& e)
                {
                  Collider* p = e.ref.Get();
                  return !p || &p->object() == &object;
                });
  if (_entries.size() != before)
    _stale = true;
}

void Physics::FitEntry(Entry& e) const
{
  const Collider& c = *e.collider;
  const Bounds b = c.bounds();
  const Vec3 lo = b.min(), hi = b.max();
  bool finite = true;
  for (int axis = 0; axis < 3; ++axis)
    finite = finite && std::isfinite(lo[axis]) && std::isfinite(hi[axis]);
  if (!finite)
  {
    // Nothing can be said about where it is: every ray looks at it.
    e.lo = Vec3(-kInfinity);
    e.hi = Vec3(kInfinity);
  }
  else
  {
    // A margin for the rounding of the bounds against the collider's own exact test.
    const Vec3 margin = (glm::abs(lo) + glm::abs(hi)) * 1e-5f + Vec3(1e-6f);
    e.lo = lo - margin;
    e.hi = hi + margin;
  }
  e.externalVersion = c.ExternalShapeVersion();
}

void Physics::Build() const
{
  std::erase_if(_entries, [](const Entry& e) { return !e.ref; });
  _external.clear();
  for (size_t i = 0; i < _entries.size(); ++i)
  {
    FitEntry(_entries[i]);
    if (_entries[i].externalVersion != 0)
      _external.push_back(static_cast<uint32_t>(i));
  }
  _nodes.clear();
  _order.resize(_entries.size());
  for (size_t i = 0; i < _order.size(); ++i)
    _order[i] = static_cast<uint32_t>(i);
  if (_entries.empty())
    return;
  if (_entries.size() <= kFlatUpTo)
  {
    // Blocks of four in enable order, all of them tested: for a few dozen colliders a sweep
    // without branches beats a walk, and its candidates come out in order.
    for (uint32_t first = 0; first < _entries.size(); first += 4)
    {
      Node& block = _nodes.emplace_back();
      block.count = std::min<uint32_t>(4, static_cast<uint32_t>(_entries.size()) - first);
      for (uint32_t k = 0; k < block.count; ++k)
        block.child[k] = (first + k) | kEntryBit;
    }
  }
  else
    BuildNode(0, static_cast<uint32_t>(_order.size()));
  Refit();
}

uint32_t Physics::BuildNode(uint32_t first, uint32_t count) const
{
  const auto centre = [&](uint32_t i, int axis)
  {
    const Entry& e = _entries[i];
    // Unbounded entries sort as if at the origin.
    const float c = 0.5f * (e.lo[axis] + e.hi[axis]);
    return std::isfinite(c) ? c : 0.0f;
  };
  // Halves a range at the median of its entries' centres along their widest spread.
  const auto split = [&](uint32_t from, uint32_t n)
  {
    Vec3 lo(kInfinity), hi(-kInfinity);
    for (uint32_t k = from; k < from + n; ++k)
      for (int axis = 0; axis < 3; ++axis)
      {
        lo[axis] = std::min(lo[axis], centre(_order[k], axis));
        hi[axis] = std::max(hi[axis], centre(_order[k], axis));
      }
    const Vec3 spread = hi - lo;
    const int axis =
        spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const uint32_t half = n / 2;
    auto begin = _order.begin() + from;
    std::nth_element(begin, begin + half, begin + n,
                     [&](uint32_t a, uint32_t b) { return centre(a, axis) < centre(b, axis); });
    return half;
  };
  const uint32_t index = static_cast<uint32_t>(_nodes.size());
  _nodes.emplace_back();
  // Up to four groups: the entries themselves when there are few, else the quarters.
  uint32_t groupFirst[4], groupCount[4], groups = 0;
  if (count <= 4)
    for (uint32_t k = 0; k < count; ++k, ++groups)
    {
      groupFirst[k] = first + k;
      groupCount[k] = 1;
    }
  else
  {
    const uint32_t half = split(first, count);
    for (const auto& [from, n] : {std::pair{first, half}, std::pair{first + half, count - half}})
    {
      const uint32_t quarter = split(from, n);
      groupFirst[groups] = from;
      groupCount[groups++] = quarter;
      groupFirst[groups] = from + quarter;
      groupCount[groups++] = n - quarter;
    }
  }
  for (uint32_t g = 0; g < groups; ++g)
  {
    const uint32_t child = groupCount[g] == 1 ? (_order[groupFirst[g]] | kEntryBit)
                                              : BuildNode(groupFirst[g], groupCount[g]);
    _nodes[index].child[g] = child;
  }
  _nodes[index].count = groups;
  return index;
}

void Physics::Refit() const
{
  // Children always come after their parent, so a backward pass sees them first.
  for (size_t n = _nodes.size(); n-- > 0;)
  {
    Node& node = _nodes[n];
    for (uint32_t k = 0; k < 4; ++k)
    {
      Vec3 lo(kInfinity), hi(-kInfinity);
      if (k < node.count && (node.child[k] & kEntryBit))
      {
        const Entry& e = _entries[node.child[k] & ~kEntryBit];
        lo = e.lo;
        hi = e.hi;
      }
      else if (k < node.count)
      {
        const Node& child = _nodes[node.child[k]];
        for (uint32_t c = 0; c < child.count; ++c)
        {
          lo = glm::min(lo, Vec3(child.loX.v[c], child.loY.v[c], child.loZ.v[c]));
          hi = glm::max(hi, Vec3(child.hiX.v[c], child.hiY.v[c], child.hiZ.v[c]));
        }
      }
      lanes::SetBox(node, static_cast<int>(k), lo, hi);
    }
  }
}

void Physics::Prepare() const
{
  const uint64_t poses = _scene->poseChanges();
  if (_stale)
    Build();
  else
  {
    bool changed = _fittedPoses != poses || _shapesChanged;
    for (size_t k = 0; k < _external.size() && !changed; ++k)
    {
      const Entry& e = _entries[_external[k]];
      changed = e.externalVersion != e.collider->ExternalShapeVersion();
    }
    if (!changed)
      return;
    for (Entry& e : _entries)
      FitEntry(e);
    Refit();
  }
  _stale = false;
  _shapesChanged = false;
  _fittedPoses = poses;
}

namespace
{
// A ray's slab test against the four boxes of a node or block at once, within a fixed distance.
template <class Node> class LaneTest
{
public:
  [[gnu::always_inline]] LaneTest(const Ray& ray, float maxDistance)
      : _slabs(ray.origin, ray.direction), _far(lanes::Splat(maxDistance))
  {
  }

  // Bit k set when the ray meets box k within the distance (boxes from `count` on never).
  [[gnu::always_inline]] int operator()(const Node& n) const
  {
    lanes::F4 enter;
    return _slabs.Meets(n, _far, enter) & ((1 << n.count) - 1);
  }

private:
  lanes::RaySlabs<Node> _slabs;
  lanes::F4 _far;
};
} // namespace

void Physics::Candidates(const Ray& ray, float maxDistance) const
{
  _candidates.clear();
  Prepare();
  if (_nodes.empty())
    return;
  const LaneTest<Node> lanesMet(ray, maxDistance);
  // Each level of four halves the count twice and leaves at most three siblings behind.
  uint32_t stack[3 * 34 + 1];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0)
  {
    const Node& n = _nodes[stack[--sp]];
    for (int mask = lanesMet(n); mask != 0; mask &= mask - 1)
    {
      const uint32_t child = n.child[__builtin_ctz(static_cast<unsigned>(mask))];
      if (child & kEntryBit)
        _candidates.push_back(child & ~kEntryBit);
      else
        stack[sp++] = child;
    }
  }
  // The colliders' own order, which decides equal distances.
  if (_candidates.size() > 1)
    std::sort(_candidates.begin(), _candidates.end());
}

template <class Fn> void Physics::ForEachCandidate(const Ray& ray, float maxDistance, Fn&& fn) const
{
  // A handful of colliders: their own tests reject a ray about as fast as a box would.
  constexpr size_t kLinearUpTo = 4;
  if (_entries.size() <= kLinearUpTo)
  {
    for (const Entry& e : _entries)
      fn(*e.collider);
    return;
  }
  if (_entries.size() <= kFlatUpTo)
  {
    // The blocks hold the entries in enable order.
    Prepare();
    const LaneTest<Node> lanesMet(ray, maxDistance);
    for (const Node& block : _nodes)
      for (int mask = lanesMet(block); mask != 0; mask &= mask - 1)
        fn(*_entries[block.child[__builtin_ctz(static_cast<unsigned>(mask))] & ~kEntryBit]
                .collider);
    return;
  }
  Candidates(ray, maxDistance);
  for (uint32_t i : _candidates)
    fn(*_entries[i].collider);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) const
{
  if (ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return false;
  // The colliders write into `hit` only when they are hit within the limit; after a first hit
  // the limit is just below it, so only a strictly nearer one overwrites it and equal distances
  // keep the collider enabled first.
  float limit = maxDistance;
  Collider* bestCollider = nullptr;
  ForEachCandidate(ray, maxDistance,
                   [&](Collider& c)
                   {
                     if (Participates(c, mask) &&
                         c.IntersectRay(ray, limit, queriesHitBackfaces, hit))
                     {
                       bestCollider = &c;
                       limit = std::nextafter(hit.distance, -kInfinity);
                     }
                   });
  if (!bestCollider)
    return false;
  // A caller casting again and again at the same collider keeps its ref.
  if (hit.collider.Get() != bestCollider)
    hit.collider = Ref<Collider>(bestCollider);
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) const
{
  return Raycast(Ray(origin, direction), hit, maxDistance, mask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) const
{
  RaycastHit ignored;
  return Raycast(ray, ignored, maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) const
{
  std::vector<RaycastHit> hits;
  if (ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return hits;
  RaycastHit candidate;
  ForEachCandidate(ray, maxDistance,
                   [&](Collider& c)
                   {
                     if (Participates(c, mask) &&
                         c.IntersectRay(ray, maxDistance, queriesHitBackfaces, candidate))
                     {
                       candidate.collider = Ref<Collider>(&c);
                       hits.push_back(candidate);
                     }
                   });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b)
                   { return a.distance < b.distance; });
  return hits;
}

size_t Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                                LayerMask mask) const
{
  if (results.empty() || ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return 0;
  size_t count = 0;
  RaycastHit candidate;
  ForEachCandidate(ray, maxDistance,
                   [&](Collider& c)
                   {
                     if (!Participates(c, mask))
                       return;
                     // Once full, only hits nearer than the farthest kept can enter.
                     const float limit =
                         count == results.size() ? results[count - 1].distance : maxDistance;
                     if (!c.IntersectRay(ray, limit, queriesHitBackfaces, candidate))
                       return;
                     if (count == results.size())
                     {
                       if (!(candidate.distance < limit))
                         return;
                       --count;
                     }
                     candidate.collider = Ref<Collider>(&c);
                     size_t at = count;
                     while (at > 0 && results[at - 1].distance > candidate.distance)
                     {
                       results[at] = results[at - 1];
                       --at;
                     }
                     results[at] = candidate;
                     ++count;
                   });
  return count;
}

} // namespace engine
