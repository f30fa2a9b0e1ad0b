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
  enum class Axis
  {
    X = 0,
    Y = 1,
    Z = 2,
  };

  // The world end points of the core segment and the world radius.
  void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;

  Vec3 center() const { return _center; }
  void SetCenter(Vec3 value) { SetShape(_center, value); }
  float radius() const { return _radius; }
  void SetRadius(float value) { SetShape(_radius, value); }
  float height() const { return _height; }
  void SetHeight(float value) { SetShape(_height, value); }
  Axis direction() const { return _direction; }
  void SetDirection(Axis value) { SetShape(_direction, value); }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;

private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
  float _height = 2.0f;
  Axis _direction = Axis::Y;
};

} // namespace engine
