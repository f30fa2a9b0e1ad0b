#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Engine conventions: left-handed, y up, z forward. Euler angles are degrees applied z, then x,
// then y (so the rotation is Ry * Rx * Rz). A positive rotation about x tips forward (+z) down
// towards -y; a positive rotation about y turns forward towards +x (right).
namespace engine
{

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kBack{0, 0, -1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kDown{0, -1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kLeft{-1, 0, 0};

inline Quat Identity()
{
  return Quat(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
// The Euler angles (degrees, each in [0, 360)) of a rotation, such that Euler(result) == q.
Vec3 EulerAngles(const Quat& q);
// Rotation by `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero
// forward gives the identity; an up parallel to forward picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// The shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Spherical interpolation, t clamped to [0, 1], along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Unsigned angle between two vectors in degrees (0 when either is zero).
float Angle(const Vec3& from, const Vec3& to);
// Angle from `from` to `to` in degrees, negative when the turn is clockwise seen along `axis`
// (sign of dot(axis, cross(from, to))).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Signed angle between 2D vectors in degrees, counter-clockwise positive.
float SignedAngle(const Vec2& from, const Vec2& to);

// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec4 Lerp(const Vec4& a, const Vec4& b, float t);
// Linear interpolation without the clamp.
float LerpUnclamped(float a, float b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);

// Normalised copy; zero for a (near) zero vector.
Vec3 Normalized(const Vec3& v);
Vec2 Normalized(const Vec2& v);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
float Distance(const Vec3& a, const Vec3& b);
float Distance(const Vec2& a, const Vec2& b);

// Rotates a vector by a quaternion.
inline Vec3 Rotate(const Quat& q, const Vec3& v)
{
  return q * v;
}

// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace math
} // namespace engine
