#pragma once

#include "engine/math/Math.h"

namespace engine
{

// A half line. The direction is normalised on construction (a zero direction stays zero, and such
// a ray hits nothing).
struct Ray
{
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(const Vec3& from, const Vec3& dir) : origin(from), direction(math::Normalized(dir)) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
