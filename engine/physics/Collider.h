#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine
{

// Base of the colliders. A collider takes part in ray casts from its set-up while it is enabled
// and its object is active in the hierarchy (and not being destroyed); it follows its object's
// transform as it is at the moment of the query. Its object's `layer` decides which layer masks
// see it.
class Physics;

class Collider : public Component
{
public:
  // Casts `ray` against this collider alone, ignoring layers, up to `maxDistance` world units.
  // False while the collider does not take part (see above).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // The world-space axis-aligned box around the collider.
  virtual Bounds bounds() const = 0;

  // The test behind every ray cast, without the participation checks. `ray.direction` is unit
  // length; on a hit within maxDistance it fills point, normal, distance, barycentric
  // coordinate, uv and triangle index (not `collider`); on a miss it leaves `hit` alone. Rays that
  // start inside a primitive collider do not hit it.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                            RaycastHit& hit) const = 0;

  // Whether the collider takes part in ray casts now.
  bool IsQueryable() const;

  // A number that changes whenever the collider's extent changes through data outside it (a
  // mesh); 0 for colliders whose extent follows from their own settings and pose.
  virtual uint64_t ExternalShapeVersion() const { return 0; }

protected:
  void OnEnable() final;
  void OnDisable() final;
  // The shape's settings changed: the setters call this, so that the scene's broad phase fits
  // the collider's bounds again before its next query.
  void ShapeChanged();
  template <class T> void SetShape(T& field, const T& value)
  {
    field = value;
    ShapeChanged();
  }

  // The inverse of an affine matrix (a pose with scale), cheaper than a general inverse.
  static Mat4 InverseAffine(const Mat4& m);
  // The object's local-to-world matrix and its inverse, recomputed only when the local pose of
  // the object or of an ancestor changed since the last call.
  const Mat4& LocalToWorld() const
  {
    if (object().scene().poseChanges() != _poseChangesSeen)
      RefreshPose();
    return _toWorld;
  }
  const Mat4& WorldToLocal() const
  {
    if (object().scene().poseChanges() != _poseChangesSeen)
      RefreshPose();
    return _toLocal;
  }

private:
  struct Pose
  {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  void RefreshPose() const;

  Physics* _physics = nullptr;                      // while registered with the scene's ray casts
  mutable std::vector<Pose> _poseChain;             // this object first, then its ancestors
  mutable uint64_t _poseChangesSeen = ~uint64_t{0}; // the scene's pose counter at the last check
  mutable Mat4 _toWorld{1.0f};
  mutable Mat4 _toLocal{1.0f};
};

} // namespace engine
