#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A box in the object's local space: centre and full size, scaled, turned and moved with the
// object.
class BoxCollider : public Collider
{
public:
  Vec3 center() const { return _center; }
  void SetCenter(Vec3 value) { SetShape(_center, value); }
  Vec3 size() const { return _size; }
  void SetSize(Vec3 value) { SetShape(_size, value); }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;

private:
  Vec3 _center{0.0f};
  Vec3 _size{1.0f};
};

} // namespace engine
