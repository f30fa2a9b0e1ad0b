/*
 * Answers ray casts over the scene's colliders with a tree of bounding boxes that is updated
 * lazily. Registering and unregistering only edit the entry list and mark the tree stale. A query
 * calls Candidates, which, unless there are only a few entries, has Prepare build or refit the
 * tree and then collects the entries whose boxes the ray meets; the query filters these by layer
 * and state and runs their exact tests. Queries are const but share the mutable candidate and
 * stack lists, so one must finish before another starts.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Stores the enlarged box together with the version and shape bytes it belongs to; Prepare
// compares against these to detect a change.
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
    // Bounds of 100 and 102 on an axis give a margin of 202 * 1e-5 + 1e-6 = 0.002021; the constant
    // part keeps it above zero at the origin.
    e.lo = lo - margin;
    e.hi = hi + margin;
  }
  e.externalVersion = c.ExternalShapeVersion();
  std::copy(c.shapeBytes(), c.shapeBytes() + c.shapeByteCount(), e.shape.begin());
}

void Physics::Build() const
{
  // Must come first: _external and _order hold indices into _entries.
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
  constexpr uint32_t kLeafSize = 2;
  const auto centre = [&](uint32_t i, int axis)
  {
    const Entry& e = _entries[i];
    // Unbounded entries sort as if at the origin.
    const float c = 0.5f * (e.lo[axis] + e.hi[axis]);
    // -infinity plus infinity is NaN, which would break the ordering nth_element needs.
    return std::isfinite(c) ? c : 0.0f;
  };
  // Top down: split each range at the median of the entries' centres along its widest spread.
  struct Range
  {
    uint32_t node, first, count;
  };
  std::vector<Range> work{{0, 0, static_cast<uint32_t>(_order.size())}};
  _nodes.emplace_back();
  while (!work.empty())
  {
    const Range r = work.back();
    work.pop_back();
    if (r.count <= kLeafSize)
    {
      _nodes[r.node].first = r.first;
      _nodes[r.node].count = r.count;
      continue;
    }
    Vec3 lo(kInfinity), hi(-kInfinity);
    for (uint32_t k = r.first; k < r.first + r.count; ++k)
      for (int axis = 0; axis < 3; ++axis)
      {
        lo[axis] = std::min(lo[axis], centre(_order[k], axis));
        hi[axis] = std::max(hi[axis], centre(_order[k], axis));
      }
    const Vec3 spread = hi - lo;
    const int axis =
        spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    // At least three entries reach this point, so both halves are non-empty and splitting ends
    // even when all centres coincide. Five entries split into 2 and 3, then the 3 into 1 and 2:
    // three leaves in five nodes.
    const uint32_t half = r.count / 2;
    auto begin = _order.begin() + r.first;
    std::nth_element(begin, begin + half, begin + r.count,
                     [&](uint32_t a, uint32_t b) { return centre(a, axis) < centre(b, axis); });
    // Nodes are addressed by index since emplace_back may move the array. The children sit side by
    // side, so `first` alone locates both.
    const uint32_t left = static_cast<uint32_t>(_nodes.size());
    _nodes.emplace_back();
    _nodes.emplace_back();
    _nodes[r.node].first = left;
    _nodes[r.node].count = 0;
    work.push_back({left, r.first, half});
    work.push_back({left + 1, r.first + half, r.count - half});
  }
  Refit();
}

// Recomputes the node boxes from the entries' boxes without regrouping, so the entries must be
// fitted beforehand.
void Physics::Refit() const
{
  // Children always come after their parent, so a backward pass sees them first.
  for (size_t n = _nodes.size(); n-- > 0;)
  {
    Node& node = _nodes[n];
    node.lo = Vec3(kInfinity);
    node.hi = Vec3(-kInfinity);
    if (node.count > 0)
    {
      for (uint32_t k = node.first; k < node.first + node.count; ++k)
      {
        node.lo = glm::min(node.lo, _entries[_order[k]].lo);
        node.hi = glm::max(node.hi, _entries[_order[k]].hi);
      }
    }
    else
    {
      for (uint32_t child = node.first; child < node.first + 2; ++child)
      {
        node.lo = glm::min(node.lo, _nodes[child].lo);
        node.hi = glm::max(node.hi, _nodes[child].hi);
      }
    }
  }
}

// Colliders that came or went need a new build. Otherwise a changed pose, shape setting or mesh
// version refits every entry and keeps the grouping; one moved object is enough, as the pose
// counter covers the whole scene.
void Physics::Prepare() const
{
  const uint64_t poses = _scene->poseChanges();
  if (_stale)
    Build();
  else
  {
    // A shape setting is a plain field: compare each collider's with what it was fitted to.
    bool changed = _fittedPoses != poses;
    for (size_t i = 0; i < _entries.size() && !changed; ++i)
    {
      // A registered collider is alive: it leaves the list when disabled or destroyed.
      const Entry& e = _entries[i];
      const Collider* c = e.collider;
      changed = c->shapeByteCount() > 0 &&
                std::memcmp(e.shape.data(), c->shapeBytes(), c->shapeByteCount()) != 0;
    }
    for (size_t k = 0; k < _external.size() && !changed; ++k)
    {
      const Entry& e = _entries[_external[k]];
      const Collider* c = e.ref.Get();
      changed = c && e.externalVersion != c->ExternalShapeVersion();
    }
    if (!changed)
      return;
    for (Entry& e : _entries)
      if (e.ref)
        FitEntry(e);
    Refit();
  }
  _stale = false;
  _fittedPoses = poses;
}

void Physics::Candidates(const Ray& ray, float maxDistance) const
{
  _candidates.clear();
  // A handful of colliders: their own tests reject a ray about as fast as a box would.
  constexpr size_t kLinearUpTo = 4;
  // The tree is not touched here, so _stale stays as it is until a query finds five or more
  // entries.
  if (_entries.size() <= kLinearUpTo)
  {
    for (size_t i = 0; i < _entries.size(); ++i)
      _candidates.push_back(static_cast<uint32_t>(i));
    return;
  }
  Prepare();
  if (_nodes.empty())
    return;
  const Vec3& o = ray.origin;
  const Vec3& d = ray.direction;
  const Vec3 inverse(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
  // Intersects the ray's distance interval with the box's extent on each axis. From 0 with
  // direction 0.5, an extent of 2 to 5 gives 4 to 10; with maxDistance 3 the entry at 4 lies past
  // the exit and the box is missed. Starting `enter` at 0 rejects boxes behind the origin.
  const auto meets = [&](const Vec3& lo, const Vec3& hi)
  {
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis)
    {
      // Parallel to this axis the origin alone decides, and the infinite inverse stays unused.
      if (d[axis] == 0.0f)
      {
        if (!(o[axis] >= lo[axis] && o[axis] <= hi[axis]))
          return false;
        continue;
      }
      float t0 = (lo[axis] - o[axis]) * inverse[axis];
      float t1 = (hi[axis] - o[axis]) * inverse[axis];
      if (t0 > t1)
        std::swap(t0, t1);
      // NaN (an unbounded side seen along the axis) widens nothing and narrows nothing.
      if (t0 > enter)
        enter = t0;
      if (t1 < exit)
        exit = t1;
      if (!(enter <= exit))
        return false;
    }
    return true;
  };
  _stack.clear();
  _stack.push_back(0);
  while (!_stack.empty())
  {
    const Node& node = _nodes[_stack.back()];
    _stack.pop_back();
    if (!meets(node.lo, node.hi))
      continue;
    if (node.count > 0)
    {
      for (uint32_t k = node.first; k < node.first + node.count; ++k)
        if (meets(_entries[_order[k]].lo, _entries[_order[k]].hi))
          _candidates.push_back(_order[k]);
    }
    else
    {
      _stack.push_back(node.first + 1);
      _stack.push_back(node.first);
    }
  }
  // The colliders' own order, which decides equal distances.
  if (_candidates.size() > 1)
    std::sort(_candidates.begin(), _candidates.end());
}

// Asked at each query, so a changed layer does not make the tree stale.
bool Physics::Participates(const Collider& c, LayerMask mask) const
{
  return mask.Contains(c.object().layer) && c.IsQueryable();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) const
{
  // The negated comparison also turns away NaN.
  if (ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return false;
  float best = maxDistance;
  const Collider* bestCollider = nullptr;
  RaycastHit candidate;
  Candidates(ray, maxDistance);
  for (uint32_t i : _candidates)
  {
    const Collider* c = _entries[i].ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
    // `best` shrinks as nearer hits are accepted, so later colliders are tested over a shorter
    // range. The first hit needs no comparison, which admits one at exactly maxDistance; after
    // that the strict test leaves a tie with the earlier collider.
    if (c->IntersectRay(ray, best, queriesHitBackfaces, candidate) &&
        (!bestCollider || candidate.distance < best))
    {
      best = candidate.distance;
      bestCollider = c;
      hit = candidate;
    }
  }
  if (!bestCollider)
    return false;
  hit.collider = Ref<Collider>(const_cast<Collider*>(bestCollider));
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
  Candidates(ray, maxDistance);
  for (uint32_t i : _candidates)
  {
    Collider* c = _entries[i].ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
    // The full distance each time, as a near hit must not hide a farther one.
    if (c->IntersectRay(ray, maxDistance, queriesHitBackfaces, candidate))
    {
      candidate.collider = Ref<Collider>(c);
      hits.push_back(candidate);
    }
  }
  // Stable, so hits at equal distance stay in candidate order.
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
  Candidates(ray, maxDistance);
  for (uint32_t i : _candidates)
  {
    Collider* c = _entries[i].ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
    // Once full, only hits nearer than the farthest kept can enter.
    const float limit = count == results.size() ? results[count - 1].distance : maxDistance;
    if (!c->IntersectRay(ray, limit, queriesHitBackfaces, candidate))
      continue;
    if (count == results.size())
    {
      // On a tie with the farthest kept hit, the earlier collider keeps its place.
      if (!(candidate.distance < limit))
        continue;
      --count;
    }
    candidate.collider = Ref<Collider>(c);
    // Insertion from the back: with room for two and 3 and 7 held, a hit at 5 drops the 7, stops
    // behind the 3 and leaves 3 and 5. Equal distances are not shifted, so the newcomer goes after
    // them.
    size_t at = count;
    while (at > 0 && results[at - 1].distance > candidate.distance)
    {
      results[at] = results[at - 1];
      --at;
    }
    results[at] = candidate;
    ++count;
  }
  return count;
}

} // namespace engine
