#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine
{

Object* RaycastHit::object() const
{
  Collider* c = collider.Get();
  return c ? &c->object() : nullptr;
}

Transform* RaycastHit::transform() const
{
  Collider* c = collider.Get();
  return c ? &c->transform() : nullptr;
}

bool Collider::IsQueryable() const
{
  return IsAwake() && IsActiveAndEnabled() && !IsDestroyed() && !object().IsDestroyed();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const
{
  if (!IsQueryable() || ray.direction == Vec3(0.0f))
    return false;
  const bool backfaces = scene().System<Physics>().queriesHitBackfaces;
  RaycastHit h;
  if (!IntersectRay(ray, maxDistance, backfaces, h))
    return false;
  h.collider = Ref<Collider>(const_cast<Collider*>(this));
  hit = h;
  return true;
}

void Collider::OnEnable()
{
  scene().System<Physics>().Register(*this);
}

void Collider::OnDisable()
{
  scene().System<Physics>().Unregister(*this);
}

} // namespace engine
