#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A box in the object's local space: centre and full size, scaled, turned and moved with the
// object.
class BoxCollider : public Collider
{
public:
  ShapeSetting<Vec3> center{Vec3(0.0f)};
  ShapeSetting<Vec3> size{Vec3(1.0f)};

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;
};

} // namespace engine
