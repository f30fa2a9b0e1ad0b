/*
 * Turns local position, rotation and scale into world values and back by walking up the parent
 * chain. Parent and child links are read from the owning Object, so no tree state is kept here.
 * World setters convert into the parent's space and store through Assign, which bumps the scene's
 * pose counter only on a real change. rotation() compares that counter to decide whether its kept
 * result still holds, while matrices, position and scale are worked out on each call.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace engine
{

Transform* Transform::parent() const
{
  Object* p = _object->parent();
  return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const
{
  return _object->childCount();
}

Transform& Transform::GetChild(size_t index) const
{
  return _object->child(index).transform();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
  _object->SetParent(newParent ? &newParent->object() : nullptr, worldPositionStays);
}

Mat4 Transform::localToWorldMatrix() const
{
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

Mat4 Transform::worldToLocalMatrix() const
{
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const
{
  const Transform* p = parent();
  return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quat Transform::rotation() const
{
  // A pose change anywhere in the scene makes the kept value stale, even in an unrelated branch.
  // The parent's rotation() runs the same check, so siblings share its result.
  if (_worldRotationAt == *_poseChanges)
    return _worldRotation;
  const Transform* p = parent();
  _worldRotation = p ? glm::normalize(p->rotation() * _localRotation) : _localRotation;
  _worldRotationAt = *_poseChanges;
  return _worldRotation;
}

Vec3 Transform::lossyScale() const
{
  const Transform* p = parent();
  // Multiplies axis by axis and ignores the rotations between levels, so it is inexact under a
  // rotated parent with uneven scale.
  return p ? p->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& worldPosition)
{
  const Transform* p = parent();
  Assign(_localPosition, p ? p->InverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::SetRotation(const Quat& worldRotation)
{
  const Transform* p = parent();
  Assign(_localRotation,
         glm::normalize(p ? glm::inverse(p->rotation()) * worldRotation : worldRotation));
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::TransformVector(const Vec3& local) const
{
  return Vec3(localToWorldMatrix() * Vec4(local, 0.0f));
}

Vec3 Transform::InverseTransformVector(const Vec3& world) const
{
  return Vec3(worldToLocalMatrix() * Vec4(world, 0.0f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace)
{
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace)
{
  const Quat q = math::Euler(eulerDegrees);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(_localRotation * q);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees)
{
  const Quat q = math::AngleAxis(degrees, axis);
  // Half a turn about the y axis through (1,0,0) takes (3,0,0) to (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp)
{
  const Vec3 d = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(d) > 0.0f)
    SetRotation(math::LookRotation(d, worldUp));
}

} // namespace engine
