/*
 * Covers what all colliders share: registering with the scene's Physics while enabled, casting a
 * ray at one collider, and caching the matrices that ray tests read. The scene's pose counter
 * gives a quick answer that nothing moved; otherwise the stored chain of local poses decides
 * whether this object is affected.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

#include <cstring>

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

Mat4 Collider::InverseAffine(const Mat4& m)
{
  const glm::mat3 inverse = glm::inverse(glm::mat3(m));
  Mat4 r(inverse);
  // Undoes the translation after the inverse scale: with scale 2 and offset 4, world 4 maps to 0.5
  // * 4 - 2 = 0.
  r[3] = Vec4(-(inverse * Vec3(m[3])), 1.0f);
  return r;
}

void Collider::RefreshPose() const
{
  // Padding bytes would make equal poses compare as different.
  static_assert(sizeof(Pose) == 10 * sizeof(float), "poses compare as raw floats");
  // No pose anywhere in the scene changed since the last look.
  const uint64_t changes = scene().poseChanges();
  if (changes == _poseChangesSeen)
    return;
  // Recorded even if this chain proves unchanged, so moves elsewhere cost one walk.
  _poseChangesSeen = changes;
  size_t depth = 0;
  bool same = true;
  for (const Transform* t = &transform(); t; t = t->parent(), ++depth)
  {
    const Pose pose{t->localPosition(), t->localRotation(), t->localScale()};
    if (depth < _poseChain.size())
    {
      // Bitwise: a pose that reads the same gives the same matrix.
      if (same && std::memcmp(&_poseChain[depth], &pose, sizeof(Pose)) == 0)
        continue;
      _poseChain[depth] = pose;
    }
    else
      _poseChain.push_back(pose);
    same = false;
  }
  // The depth check catches a lost ancestor: three stored poses against a chain of two can match
  // in both and still need new matrices.
  if (same && depth == _poseChain.size())
    return;
  _poseChain.resize(depth);
  _toWorld = transform().localToWorldMatrix();
  _toLocal = InverseAffine(_toWorld);
}

void Collider::OnEnable()
{
  _physics = &scene().System<Physics>();
  _physics->Register(*this);
}

void Collider::OnDisable()
{
  scene().System<Physics>().Unregister(*this);
  // From here on, shape changes notify nobody until the next enable.
  _physics = nullptr;
}

void Collider::ShapeChanged()
{
  // Not registered: the registration fits the bounds anyway.
  if (_physics)
    _physics->ShapeChanged();
}

} // namespace engine
