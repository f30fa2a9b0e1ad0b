#pragma once

#include "engine/math/Math.h"

#include <cstddef>
#include <cstdint>

namespace engine
{

class Object;

// Position, rotation and scale of an object, relative to its parent. Every object has exactly one;
// it lives inside the object. World values are computed from the parent chain on each read (the
// world rotation is kept between reads while no pose in the scene changed).
class Transform
{
public:
  // `poseChanges` is the scene's counter of pose changes, bumped by every setter here.
  Transform(Object& owner, uint64_t& poseChanges) : _object(&owner), _poseChanges(&poseChanges) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *_object; }
  Transform* parent() const;
  size_t childCount() const;
  Transform& GetChild(size_t index) const;
  // Reparents the object (ownership moves to the new parent; null makes it a scene root).
  // With worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  // Setting the value a transform already has is no change (the pose counter stays).
  void SetLocalPosition(const Vec3& p) { Assign(_localPosition, p); }
  void SetLocalRotation(const Quat& r) { Assign(_localRotation, glm::normalize(r)); }
  void SetLocalScale(const Vec3& s) { Assign(_localScale, s); }
  Vec3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& worldPosition);
  void SetRotation(const Quat& worldRotation);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& r)
  {
    SetPosition(p);
    SetRotation(r);
  }

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 up() const { return rotation() * math::kUp; }
  Vec3 right() const { return rotation() * math::kRight; }
  // Turns the object so that its forward is `direction` (keeping up near world up).
  void SetForward(const Vec3& direction) { SetRotation(math::LookRotation(direction, math::kUp)); }
  void SetUp(const Vec3& direction) { SetRotation(math::FromToRotation(math::kUp, direction)); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Mat4 localMatrix() const { return math::TRS(_localPosition, _localRotation, _localScale); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // Directions are rotated only; vectors are rotated and scaled.
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const
  {
    return glm::inverse(rotation()) * world;
  }
  Vec3 TransformVector(const Vec3& local) const;
  Vec3 InverseTransformVector(const Vec3& world) const;

  void Translate(const Vec3& delta, bool worldSpace = false);
  // Rotates by Euler angles, about the local axes (default) or the world axes.
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);

private:
  friend class Object;
  template <class T> void Assign(T& field, const T& value)
  {
    if (field == value)
      return;
    field = value;
    ++*_poseChanges;
  }
  Object* _object;
  uint64_t* _poseChanges;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  // The world rotation as last computed, and the pose count it was computed at: while no pose
  // in the scene changed (every setter and every reparenting counts) it is still the value.
  mutable uint64_t _worldRotationAt = ~uint64_t{0};
  mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
