#pragma once

#include "engine/math/Math.h"

#include <algorithm>
#include <limits>

namespace engine
{

// An axis-aligned box, kept as centre and extents (half the size). A default box is the empty box
// at the origin (centre 0, size 0), which is also what "no bounds" reads as.
struct Bounds
{
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Bounds() = default;
  Bounds(const Vec3& centre, const Vec3& size) : center(centre), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vec3& min, const Vec3& max)
  {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& min, const Vec3& max)
  {
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
  }
  // Grows the box to hold `point`.
  void Encapsulate(const Vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
  void Encapsulate(const Bounds& other)
  {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
  }
  void Expand(float amount) { extents += Vec3(amount * 0.5f); }
  bool Contains(const Vec3& p) const
  {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const
  {
    const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
           a1.z >= b0.z;
  }
  // The axis-aligned box holding this box after `m` (an affine matrix) has been applied to it.
  Bounds Transformed(const Mat4& m) const
  {
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    Vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        e[row] += std::abs(m[col][row]) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
  }

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

} // namespace engine
