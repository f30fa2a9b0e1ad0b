#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace engine
{

Physics::Physics(Scene& scene) : _scene(&scene) {}

// Appends, so that entry order stays enable order; a collider already in the list keeps its place.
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

// Erasing shifts the later entries, so the indices in _order no longer fit and the tree needs a
// build, not a refit.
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
  _rootBlocks = 0;
  _order.resize(_entries.size());
  for (size_t i = 0; i < _order.size(); ++i)
    _order[i] = static_cast<uint32_t>(i);
  if (_entries.empty())
    return;
  if (_entries.size() <= kFlatUpTo)
    BuildGroups();
  else
  {
    _rootBlocks = 1;
    BuildNode(0, static_cast<uint32_t>(_order.size()));
  }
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

namespace
{
// The float just below x: for the positive finite distances of hits one step down in the bits
// (std::nextafter is a call into the maths library).
inline float JustBelow(float x)
{
  if (x > 0.0f && x <= std::numeric_limits<float>::max())
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x) - 1u);
  return std::nextafter(x, -std::numeric_limits<float>::infinity());
}

// Half the surface of a box, which the chance that a ray passes through it grows with.
float HalfArea(const Vec3& lo, const Vec3& hi)
{
  const Vec3 d = glm::max(hi - lo, Vec3(0.0f));
  return d.x * d.y + d.y * d.z + d.z * d.x;
}
} // namespace

void Physics::BuildGroups() const
{
  // Neighbours are grouped bottom-up, tightest pair first, while a group's box stays no larger
  // than its colliders' boxes together: a ray then enters a group's box hardly more often than
  // it would one of its colliders', and each group saves a box test for every ray. Spread-out
  // colliders stay on their own: a group around a hole (a ring of parts around the mesh the
  // rays aim at) would be entered by every ray.
  struct Group
  {
    Vec3 lo, hi;
    float memberArea = 0.0f;
    uint32_t size = 1;
    bool alive = true;
  };
  const uint32_t n = static_cast<uint32_t>(_entries.size());
  std::vector<Group> groups(n);
  std::vector<uint32_t> groupOf(n);
  for (uint32_t i = 0; i < n; ++i)
  {
    groups[i].lo = _entries[i].lo;
    groups[i].hi = _entries[i].hi;
    groups[i].memberArea = HalfArea(_entries[i].lo, _entries[i].hi);
    groupOf[i] = i;
  }
  // Area of the merged box against the colliders' own; merged while at most 1.
  const auto ratio = [&](const Group& a, const Group& b)
  {
    if (a.size + b.size > 4)
      return kInfinity;
    const float merged = HalfArea(glm::min(a.lo, b.lo), glm::max(a.hi, b.hi));
    const float own = a.memberArea + b.memberArea;
    return std::isfinite(merged) && own > 0.0f ? merged / own : kInfinity;
  };
  std::vector<float> cost(size_t{n} * n, kInfinity);
  std::vector<uint32_t> best(n, 0); // per group, the partner of its cheapest merge
  const auto refresh = [&](uint32_t i)
  {
    best[i] = i;
    for (uint32_t j = 0; j < n; ++j)
      if (j != i && groups[j].alive && cost[i * n + j] < cost[i * n + best[i]])
        best[i] = j;
  };
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = i + 1; j < n; ++j)
      cost[i * n + j] = cost[j * n + i] = ratio(groups[i], groups[j]);
  for (uint32_t i = 0; i < n; ++i)
    refresh(i);
  // A looser merge is still worth it when it saves a whole block of four on the root.
  constexpr float kTight = 1.0f, kLoose = 2.0f;
  for (uint32_t lanes = n;; --lanes)
  {
    uint32_t a = n;
    for (uint32_t i = 0; i < n; ++i)
      if (groups[i].alive && best[i] != i &&
          (a == n || cost[i * n + best[i]] < cost[a * n + best[a]]))
        a = i;
    if (a == n || !(cost[a * n + best[a]] <= (lanes % 4 == 1 ? kLoose : kTight)))
      break;
    const uint32_t b = best[a];
    Group& g = groups[a];
    g.lo = glm::min(g.lo, groups[b].lo);
    g.hi = glm::max(g.hi, groups[b].hi);
    g.memberArea += groups[b].memberArea;
    g.size += groups[b].size;
    groups[b].alive = false;
    for (uint32_t i = 0; i < n; ++i)
      if (groupOf[i] == b)
        groupOf[i] = a;
    for (uint32_t k = 0; k < n; ++k)
    {
      cost[k * n + b] = cost[b * n + k] = kInfinity;
      if (k != a && groups[k].alive)
        cost[k * n + a] = cost[a * n + k] = ratio(groups[k], g);
    }
    refresh(a);
    for (uint32_t k = 0; k < n; ++k)
      if (k != a && groups[k].alive)
      {
        if (best[k] == a || best[k] == b)
          refresh(k);
        else if (cost[k * n + a] < cost[k * n + best[k]])
          best[k] = a;
      }
  }
  // The root's lanes in the order of the groups' first colliders: a lone collider is a lane of
  // its own, a group a node after the root blocks with its colliders in enable order.
  std::vector<uint32_t> lanesOf; // per lane: its group
  std::vector<bool> placed(n, false);
  for (uint32_t i = 0; i < n; ++i)
    if (!placed[groupOf[i]])
    {
      placed[groupOf[i]] = true;
      lanesOf.push_back(groupOf[i]);
    }
  _rootBlocks = (static_cast<uint32_t>(lanesOf.size()) + 3) / 4;
  _nodes.resize(_rootBlocks);
  for (uint32_t lane = 0; lane < lanesOf.size(); ++lane)
  {
    const uint32_t group = lanesOf[lane];
    uint32_t child = group | kEntryBit;
    if (groups[group].size > 1)
    {
      child = static_cast<uint32_t>(_nodes.size());
      Node& node = _nodes.emplace_back();
      node.count = 0;
      for (uint32_t i = 0; i < n; ++i)
        if (groupOf[i] == group)
          node.child[node.count++] = i | kEntryBit;
    }
    Node& block = _nodes[lane / 4];
    block.child[lane % 4] = child;
    block.count = lane % 4 + 1;
  }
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

// A query's stack: the tree's walk leaves at most three siblings behind on each of its levels
// (each level of four halves the count twice), the groups' walk holds the root's lanes and one
// group's colliders.
constexpr int kStackSize = 64 + 3 * 34 + 4;

void Physics::Candidates(const Ray& ray, float maxDistance) const
{
  _candidates.clear();
  Prepare();
  if (_nodes.empty())
    return;
  const LaneTest<Node> lanesMet(ray, maxDistance);
  static_assert(kFlatUpTo <= 64);
  uint32_t stack[kStackSize];
  int sp = 0;
  for (uint32_t b = _rootBlocks; b-- > 0;)
    stack[sp++] = b;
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
  if (_entries.size() <= kLinearUpTo)
  {
    for (const Entry& e : _entries)
      fn(*e.collider);
    return;
  }
  Candidates(ray, maxDistance);
  for (uint32_t i : _candidates)
    fn(*_entries[i].collider);
}

Collider* Physics::NearestThroughBoxes(const Ray& ray, float maxDistance, LayerMask mask,
                                       RaycastHit& hit) const
{
  // The ray's slopes first: their division runs while the tree is checked.
  const lanes::RaySlabs<Node> slabs(ray.origin, ray.direction);
  Prepare();
  if (_nodes.empty())
    return nullptr;
  // Boxes still to visit and where the ray enters them, the nearest on top (two arrays: a pair
  // written field by field and read whole would wait for the stores).
  uint32_t pendingChild[kStackSize];
  float pendingEnter[kStackSize];
  int sp = 0;
  float nearest = maxDistance;
  uint32_t nearestEntry = 0;
  Collider* found = nullptr;
  // Pushes the boxes of nodes[0, count) that the ray enters within the nearest hit so far
  // (lanes past a node's count hold empty boxes, which no ray enters).
  const auto push = [&](const Node* nodes, uint32_t count)
  {
    const int base = sp;
    const lanes::F4 far = lanes::Splat(nearest);
    for (uint32_t b = 0; b < count; ++b)
    {
      const Node& n = nodes[b];
      lanes::F4 enter;
      for (int m = slabs.Meets(n, far, enter); m != 0; m &= m - 1)
      {
        const int k = __builtin_ctz(static_cast<unsigned>(m));
        const float at = enter[k];
        int i = sp++;
        for (; i > base && pendingEnter[i - 1] < at; --i)
        {
          pendingChild[i] = pendingChild[i - 1];
          pendingEnter[i] = pendingEnter[i - 1];
        }
        pendingChild[i] = n.child[k];
        pendingEnter[i] = at;
      }
    }
  };
  push(_nodes.data(), _rootBlocks);
  while (sp > 0)
  {
    --sp;
    const uint32_t child = pendingChild[sp];
    // Entered beyond the nearest hit: nothing in it can be nearer (an equally near hit of a
    // collider enabled earlier can, so the test is strict).
    if (pendingEnter[sp] > nearest)
      continue;
    if (!(child & kEntryBit))
    {
      push(&_nodes[child], 1);
      continue;
    }
    const uint32_t entry = child & ~kEntryBit;
    Collider& c = *_entries[entry].collider;
    if (!Participates(c, mask))
      continue;
    // The colliders write into `hit` only when they are hit within the limit: a nearer hit
    // replaces the one found, an equally near one only for a collider enabled before it.
    const float limit = !found || entry < nearestEntry ? nearest : JustBelow(nearest);
    if (c.IntersectRay(ray, limit, queriesHitBackfaces, hit))
    {
      found = &c;
      nearest = hit.distance;
      nearestEntry = entry;
    }
  }
  return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) const
{
  if (ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return false;
  Collider* bestCollider = nullptr;
  if (_entries.size() > kLinearUpTo)
    bestCollider = NearestThroughBoxes(ray, maxDistance, mask, hit);
  else
  {
    // The colliders write into `hit` only when they are hit within the limit; after a first hit
    // the limit is just below it, so only a strictly nearer one overwrites it and equal
    // distances keep the collider enabled first.
    float limit = maxDistance;
    for (const Entry& e : _entries)
    {
      Collider& c = *e.collider;
      if (Participates(c, mask) && c.IntersectRay(ray, limit, queriesHitBackfaces, hit))
      {
        bestCollider = &c;
        limit = JustBelow(hit.distance);
      }
    }
  }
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

// Runs the whole nearest-hit search; it does not stop at the first collider hit.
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
