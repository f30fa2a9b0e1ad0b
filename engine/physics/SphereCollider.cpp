/*
 * Derives a world centre and radius from the current transform on every call, and builds both the
 * bounds and the ray test on them.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine
{

Vec3 SphereCollider::worldCenter() const
{
  return transform().TransformPoint(_center);
}

float SphereCollider::worldRadius() const
{
  const Vec3 s = glm::abs(transform().lossyScale());
  return std::abs(_radius) * std::max(s.x, std::max(s.y, s.z));
}

Bounds SphereCollider::bounds() const
{
  return Bounds(worldCenter(), Vec3(2.0f * worldRadius()));
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const
{
  const Vec3 c = worldCenter();
  const float r = worldRadius();
  const Vec3 oc = ray.origin - c;
  const float c2 = glm::dot(oc, oc) - r * r;
  if (!(c2 > 0.0f))
    return false; // starts inside (or on) the sphere, or the values are not finite
  // Solves a quadratic with leading coefficient 1, so the direction must have unit length.
  // Starting 5 from the centre, aimed at it, radius 1: b = -5, c2 = 24, disc = 1, t = 4.
  const float b = glm::dot(oc, ray.direction);
  const float disc = b * b - c2;
  if (b > 0.0f || disc < 0.0f)
    return false;
  const float t = -b - std::sqrt(disc);
  // Negated so that NaN misses too.
  if (!(t <= maxDistance))
    return false;
  const Vec3 p = ray.GetPoint(t);
  hit.SetPrimitive(t, p, math::Normalized(p - c));
  return true;
}

} // namespace engine
