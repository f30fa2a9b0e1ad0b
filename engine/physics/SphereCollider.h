#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A sphere around a local centre. It stays a sphere under any scale: its world radius is
// `radius` times the largest absolute component of the object's world scale.
class SphereCollider : public Collider
{
public:
  Vec3 worldCenter() const;
  float worldRadius() const;

  Vec3 center() const { return _center; }
  void SetCenter(Vec3 value) { SetShape(_center, value); }
  float radius() const { return _radius; }
  void SetRadius(float value) { SetShape(_radius, value); }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;

private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
};

} // namespace engine
