#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A capsule: a cylinder along one local axis with half-sphere caps. `height` is the full length
// including the caps (a height below twice the radius gives a sphere). In world space the radius
// is `radius` times the larger absolute world scale of the two other axes and the height is
// scaled along its own axis.
class CapsuleCollider : public Collider
{
public:
  CapsuleCollider()
  {
    // Declared one after the other below.
    WatchShape(&center, static_cast<size_t>(reinterpret_cast<const std::byte*>(&direction + 1) -
                                            reinterpret_cast<const std::byte*>(&center)));
  }

  enum class Axis
  {
    X = 0,
    Y = 1,
    Z = 2,
  };

  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  Axis direction = Axis::Y;

  // The world end points of the core segment and the world radius.
  void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;
};

} // namespace engine
