#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A sphere around a local centre. It stays a sphere under any scale: its world radius is
// `radius` times the largest absolute component of the object's world scale.
class SphereCollider : public Collider
{
public:
  SphereCollider()
  {
    // Declared one after the other below.
    WatchShape(&center, static_cast<size_t>(reinterpret_cast<const std::byte*>(&radius + 1) -
                                            reinterpret_cast<const std::byte*>(&center)));
  }

  Vec3 center{0.0f};
  float radius = 0.5f;

  Vec3 worldCenter() const;
  float worldRadius() const;

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;
};

} // namespace engine
