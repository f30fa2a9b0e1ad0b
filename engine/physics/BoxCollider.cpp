#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine
{

Bounds BoxCollider::bounds() const
{
  return Bounds(_center, glm::abs(_size)).Transformed(transform().localToWorldMatrix());
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const
{
  const Mat4& toLocal = WorldToLocal();
  // The local direction is not normalised, so the ray parameter stays in world units.
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
  const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
  const Vec3 half = glm::abs(_size) * 0.5f;
  const Vec3 lo = _center - half, hi = _center + half;

  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
  {
    if (d[axis] == 0.0f)
    {
      if (o[axis] < lo[axis] || o[axis] > hi[axis])
        return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    float sign = -1.0f; // entering through the low face
    if (t0 > t1)
    {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    if (t0 > tEnter)
    {
      tEnter = t0;
      enterAxis = axis;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
  }
  // A ray starting inside (tEnter < 0) does not hit; NaN from a degenerate transform fails too.
  if (enterAxis < 0 || !(tEnter >= 0.0f) || !(tEnter <= tExit) || !(tEnter <= maxDistance))
    return false;
  Vec3 localNormal(0.0f);
  localNormal[enterAxis] = enterSign;
  hit.SetPrimitive(tEnter, ray.GetPoint(tEnter),
                   math::Normalized(glm::transpose(glm::mat3(toLocal)) * localNormal));
  return true;
}

} // namespace engine
