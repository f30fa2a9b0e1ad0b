#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A box in the object's local space: centre and full size, scaled, turned and moved with the
// object.
class BoxCollider : public Collider
{
public:
  BoxCollider()
  {
    // Declared one after the other below.
    WatchShape(&center, static_cast<size_t>(reinterpret_cast<const std::byte*>(&size + 1) -
                                            reinterpret_cast<const std::byte*>(&center)));
  }

  Vec3 center{0.0f};
  Vec3 size{1.0f};

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;
};

} // namespace engine
