/*
 * Implements the rotation, angle, vector and interpolation helpers as functions without shared
 * state. Angles go in and out in degrees and are converted to radians around the trigonometric
 * calls. Degenerate input is caught by small thresholds: the rotation builders normalise through
 * Normalized and answer its zero result with the identity, and cosines are limited to their valid
 * range before the inverse is taken.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math
{
namespace
{
float Wrap360(float degrees)
{
  float d = std::fmod(degrees, 360.0f);
  if (d < 0)
    d += 360.0f;
  // Snaps values just short of a full turn, so rounding noise such as -0.00001 reads as 0 and not
  // as almost 360.
  if (d >= 360.0f - 1e-4f)
    d = 0.0f;
  return d;
}
} // namespace

Quat AngleAxis(float degrees, const Vec3& axis)
{
  const Vec3 n = Normalized(axis);
  if (glm::length(n) == 0.0f)
    return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z)
{
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& degrees)
{
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(const Quat& q)
{
  // With R = Ry Rx Rz: m[row][col]; m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // column-major: m[col][row]
  auto at = [&](int row, int col) { return m[col][row]; };
  // Rounding can push this entry slightly past 1, where asin would return NaN.
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f)
  {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  }
  else
  {
    // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
    z = 0.0f;
    // With z set to 0, m20 is -sin y and m00 is cos y, which is enough to recover y.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return Vec3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up)
{
  Vec3 f = Normalized(forward);
  if (glm::length(f) == 0.0f)
    return Identity();
  Vec3 u = Normalized(up);
  Vec3 r = glm::cross(u, f);
  // A zero `up` lands here as well, because its cross product is zero too.
  if (glm::length(r) < 1e-6f)
  {
    // Up parallel to forward: any perpendicular up will do; prefer the world's.
    u = std::abs(f.y) < 0.999f ? kUp : kForward;
    r = glm::cross(u, f);
  }
  r = glm::normalize(r);
  // Rebuilt from the two perpendicular unit axes, so the basis stays orthogonal when the given up
  // was tilted.
  u = glm::cross(f, r);
  glm::mat3 m(r, u, f); // columns
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to)
{
  const Vec3 a = Normalized(from);
  const Vec3 b = Normalized(to);
  if (glm::length(a) == 0.0f || glm::length(b) == 0.0f)
    return Identity();
  const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  if (d > 1.0f - 1e-6f)
    return Identity();
  if (d < -1.0f + 1e-6f)
  {
    // Opposite directions have no unique turning axis, so any perpendicular one serves. The cross
    // product with right vanishes only when `from` lies along x, and then up is used.
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f)
      axis = glm::cross(kUp, a);
    return AngleAxis(180.0f, axis);
  }
  return glm::normalize(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b))));
}

Quat Slerp(const Quat& a, const Quat& b, float t)
{
  t = Clamp01(t);
  Quat end = b;
  // q and -q are the same rotation; a negative dot means the stored signs would lead the long way
  // round.
  if (glm::dot(a, b) < 0.0f)
    end = -b;
  return glm::normalize(glm::slerp(a, end, t));
}

float Angle(const Quat& a, const Quat& b)
{
  // The dot product is the cosine of half the angle, and abs makes q and -q equal. A dot of 0.7071
  // gives 2 * 45 = 90 degrees.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Differences below roughly 0.16 degrees come back as exactly 0, which makes RotateTowards
  // finish at its target.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees)
{
  const float angle = Angle(from, to);
  if (angle == 0.0f)
    return to;
  // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit is clamped to 0
  // in Slerp and leaves the rotation at `from`.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& from, const Vec3& to)
{
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f)
    return 0.0f;
  const float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis)
{
  const float unsignedAngle = Angle(from, to);
  const Vec3 c = glm::cross(from, to);
  // A zero dot counts as positive, so exactly opposite vectors give +180.
  const float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

float SignedAngle(const Vec2& from, const Vec2& to)
{
  const float lengths = glm::length(from) * glm::length(to);
  if (lengths < 1e-15f)
    return 0.0f;
  // atan2 of cross and dot keeps the sign of the turn: (1, 0) to (0, 1) gives +90, the reverse
  // -90.
  return std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)) * kRad2Deg;
}

float Clamp01(float v)
{
  return std::clamp(v, 0.0f, 1.0f);
}
float Clamp(float v, float lo, float hi)
{
  return std::clamp(v, lo, hi);
}
int Clamp(int v, int lo, int hi)
{
  return std::clamp(v, lo, hi);
}

float Lerp(float a, float b, float t)
{
  return a + (b - a) * Clamp01(t);
}
Vec2 Lerp(const Vec2& a, const Vec2& b, float t)
{
  return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
  return a + (b - a) * Clamp01(t);
}
Vec4 Lerp(const Vec4& a, const Vec4& b, float t)
{
  return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t)
{
  return a + (b - a) * t;
}
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t)
{
  return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value)
{
  if (a == b)
    return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
  // Returning the target itself prevents overshoot: from 9 towards 10 by 2 gives 10, from 3 gives
  // 5.
  if (std::abs(target - current) <= maxDelta)
    return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance)
{
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // The separate zero test matters for a negative maxDistance, which would otherwise reach the
  // division with length 0.
  if (len <= maxDistance || len == 0.0f)
    return target;
  return current + d / len * maxDistance;
}

float DeltaAngle(float current, float target)
{
  // From 350 to 10 the remainder is -340, and adding 360 gives the short way, 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f)
    d -= 360.0f;
  else if (d <= -180.0f)
    d += 360.0f;
  return d;
}

bool Approximately(float a, float b)
{
  // The tolerance is relative for magnitudes above 1 and stays at 1e-6 below that.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

Vec3 Normalized(const Vec3& v)
{
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

Vec2 Normalized(const Vec2& v)
{
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0);
}

Vec3 Project(const Vec3& v, const Vec3& onNormal)
{
  // Dividing by the squared length lets onNormal have any length that is not near zero.
  const float sq = glm::dot(onNormal, onNormal);
  if (sq < 1e-15f)
    return Vec3(0);
  return onNormal * (glm::dot(v, onNormal) / sq);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal)
{
  return v - Project(v, planeNormal);
}

float Distance(const Vec3& a, const Vec3& b)
{
  return glm::length(a - b);
}
float Distance(const Vec2& a, const Vec2& b)
{
  return glm::length(a - b);
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the rotation's columns equals rotation * scale, so scale acts first, along the local
  // axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

} // namespace engine::math
