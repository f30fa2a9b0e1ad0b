/*
 * Converts points between world space and screen pixels through a view and a projection matrix.
 * Set stores both matrices with their inverses and the screen size, so they change together and
 * each conversion only multiplies. The static builders make left-handed matrices to pass to Set.
 */
#include "engine/ui/ScreenProjector.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::ui
{

MatrixScreenProjector::MatrixScreenProjector(const Mat4& view, const Mat4& projection,
                                             const Vec2& screenSize)
{
  Set(view, projection, screenSize);
}

void MatrixScreenProjector::Set(const Mat4& view, const Mat4& projection, const Vec2& screenSize)
{
  _view = view;
  _projection = projection;
  _inverseView = glm::inverse(view);
  _inverseProjection = glm::inverse(projection);
  _screenSize = screenSize;
}

Vec3 MatrixScreenProjector::WorldToScreenPoint(const Vec3& world) const
{
  const Vec4 cameraPoint = _view * Vec4(world, 1.0f);
  const Vec4 clip = _projection * cameraPoint;
  // In a perspective projection w is 0 for a point level with the camera, so a tiny divisor stands
  // in for it.
  const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  // With a width of 800, an ndc x of 0.5 becomes 0.75 * 800 = 600. The z is the camera-space depth
  // rather than the clip depth, which is what ScreenToWorldPoint expects back.
  return {(ndc.x * 0.5f + 0.5f) * _screenSize.x, (ndc.y * 0.5f + 0.5f) * _screenSize.y,
          cameraPoint.z};
}

Vec3 MatrixScreenProjector::ScreenToWorldPoint(const Vec3& screen) const
{
  const Vec2 ndc(screen.x / _screenSize.x * 2.0f - 1.0f, screen.y / _screenSize.y * 2.0f - 1.0f);
  // Every clip depth at one ndc (x, y) lies on the same camera-space line; take two of them and
  // walk the line to the requested camera-space depth. Works for perspective and orthographic
  // projections and for either depth range.
  auto unproject = [&](float ndcZ)
  {
    const Vec4 p = _inverseProjection * Vec4(ndc, ndcZ, 1.0f);
    return Vec3(p) / p.w;
  };
  const Vec3 a = unproject(0.0f);
  const Vec3 b = unproject(0.5f);
  const float dz = b.z - a.z;
  // Depths 1 and 3 with a requested depth of 2 give t = 0.5. A line without depth change stays at
  // its first point.
  const float t = std::abs(dz) < 1e-12f ? 0.0f : (screen.z - a.z) / dz;
  const Vec3 cameraPoint = a + (b - a) * t;
  return Vec3(_inverseView * Vec4(cameraPoint, 1.0f));
}

Mat4 MatrixScreenProjector::ViewMatrix(const Vec3& position, const Quat& rotation)
{
  return glm::inverse(math::TRS(position, rotation, Vec3(1.0f)));
}

Mat4 MatrixScreenProjector::Perspective(float verticalFovDegrees, float aspect, float nearPlane,
                                        float farPlane)
{
  return glm::perspectiveLH_NO(verticalFovDegrees * math::kDeg2Rad, aspect, nearPlane, farPlane);
}

Mat4 MatrixScreenProjector::Orthographic(float halfHeight, float aspect, float nearPlane,
                                         float farPlane)
{
  const float halfWidth = halfHeight * aspect;
  return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

} // namespace engine::ui
