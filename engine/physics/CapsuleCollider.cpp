/*
 * Reduces the capsule to a world-space core segment and radius, from which both the box and the
 * ray test are worked out. The transform is read anew on each call, so no cached shape can go
 * stale. The ray test first rejects origins inside, then keeps the nearest hit on side or caps.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine
{

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const
{
  const int axis = static_cast<int>(_direction);
  const Vec3 s = glm::abs(transform().lossyScale());
  // The larger cross scale wins, keeping the capsule round: axis 1 with scale (2, 1, 3) triples
  // the radius.
  const float other = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  worldRadius = std::abs(_radius) * other;
  // Height includes both caps: height 2 and radius 0.5 at scale 1 leave 0.5. A height below the
  // diameter collapses to a sphere.
  const float halfCore = std::max(0.0f, std::abs(_height) * s[axis] * 0.5f - worldRadius);
  Vec3 localAxis(0.0f);
  localAxis[axis] = 1.0f;
  const Vec3 worldAxis = transform().TransformDirection(localAxis);
  const Vec3 c = transform().TransformPoint(_center);
  a = c - worldAxis * halfCore;
  b = c + worldAxis * halfCore;
}

Bounds CapsuleCollider::bounds() const
{
  Vec3 a, b;
  float r;
  WorldSegment(a, b, r);
  Bounds box = Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
  return box;
}

bool CapsuleCollider::IntersectRay(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const
{
  Vec3 a, b;
  float r;
  WorldSegment(a, b, r);
  const Vec3 ro = ray.origin, rd = ray.direction;

  // Starting inside: the origin lies within r of the core segment.
  const Vec3 ab = b - a;
  const float abLen2 = glm::dot(ab, ab);
  const float s0 = abLen2 > 0.0f ? math::Clamp01(glm::dot(ro - a, ab) / abLen2) : 0.0f;
  const Vec3 closest = a + ab * s0;
  // Negated so that a NaN distance also returns no hit.
  if (!(glm::dot(ro - closest, ro - closest) > r * r))
    return false;

  float t = std::numeric_limits<float>::infinity();
  // Cylinder side (infinite), kept where the hit lies between the end points.
  if (abLen2 > 0.0f)
  {
    const Vec3 ao = ro - a;
    const float baba = abLen2, bard = glm::dot(ab, rd), baoa = glm::dot(ab, ao);
    const float rdoa = glm::dot(rd, ao), oaoa = glm::dot(ao, ao);
    // Zero for a unit direction parallel to the axis, where only the caps can be hit.
    const float qa = baba - bard * bard;
    const float qb = baba * rdoa - baoa * bard;
    const float qc = baba * oaoa - baoa * baoa - r * r * baba;
    const float h = qb * qb - qa * qc;
    if (qa > 0.0f && h >= 0.0f)
    {
      const float tc = (-qb - std::sqrt(h)) / qa;
      const float y = baoa + tc * bard;
      if (tc >= 0.0f && y > 0.0f && y < baba)
        t = tc;
    }
  }
  // The two caps.
  for (const Vec3& centre : {a, b})
  {
    const Vec3 oc = ro - centre;
    const float bb = glm::dot(oc, rd);
    const float cc = glm::dot(oc, oc) - r * r;
    const float disc = bb * bb - cc;
    if (disc < 0.0f)
      continue;
    // Whole spheres are tested; their halves buried in the cylinder cannot win, since the ray
    // meets the outer surface sooner.
    const float ts = -bb - std::sqrt(disc);
    if (ts >= 0.0f && ts < t)
      t = ts;
  }
  // Nothing met stays infinite, which an unlimited query must not take for a hit.
  if (!std::isfinite(t) || !(t <= maxDistance))
    return false;
  const Vec3 p = ray.GetPoint(t);
  // Clamping makes the normal radial on the side and centred on the end point at a cap.
  const float sp = abLen2 > 0.0f ? math::Clamp01(glm::dot(p - a, ab) / abLen2) : 0.0f;
  hit.SetPrimitive(t, p, math::Normalized(p - (a + ab * sp)));
  return true;
}

} // namespace engine
