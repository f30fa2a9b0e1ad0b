#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine
{

Physics::Physics(Scene&) {}

void Physics::Register(Collider& collider)
{
  for (const auto& c : _colliders)
    if (c.Get() == &collider)
      return;
  _colliders.emplace_back(&collider);
}

void Physics::Unregister(Collider& collider)
{
  std::erase_if(_colliders, [&](const Ref<Collider>& c) { return c.Get() == &collider || !c; });
}

size_t Physics::colliderCount() const
{
  return static_cast<size_t>(
      std::count_if(_colliders.begin(), _colliders.end(), [](const auto& c) { return bool(c); }));
}

void Physics::OnObjectDestroyed(Object& object)
{
  std::erase_if(_colliders,
                [&](const Ref<Collider>& c)
                {
                  Collider* p = c.Get();
                  return !p || &p->object() == &object;
                });
}

bool Physics::Participates(const Collider& c, LayerMask mask) const
{
  return mask.Contains(c.object().layer) && c.IsQueryable();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) const
{
  if (ray.direction == Vec3(0.0f) || !(maxDistance >= 0.0f))
    return false;
  float best = maxDistance;
  const Collider* bestCollider = nullptr;
  RaycastHit candidate;
  for (const auto& ref : _colliders)
  {
    const Collider* c = ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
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
  for (const auto& ref : _colliders)
  {
    Collider* c = ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
    if (c->IntersectRay(ray, maxDistance, queriesHitBackfaces, candidate))
    {
      candidate.collider = Ref<Collider>(c);
      hits.push_back(candidate);
    }
  }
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
  for (const auto& ref : _colliders)
  {
    Collider* c = ref.Get();
    if (!c || !Participates(*c, mask))
      continue;
    // Once full, only hits nearer than the farthest kept can enter.
    const float limit = count == results.size() ? results[count - 1].distance : maxDistance;
    if (!c->IntersectRay(ray, limit, queriesHitBackfaces, candidate))
      continue;
    if (count == results.size())
    {
      if (!(candidate.distance < limit))
        continue;
      --count;
    }
    candidate.collider = Ref<Collider>(c);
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
