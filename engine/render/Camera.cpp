/*
 * Maps points between pixels, the 0..1 viewport, camera space and the world, and builds the
 * matrices this needs. Screen conversions go through the viewport ones, which apply or undo the
 * projection and the camera's pose. An aspect or projection that was set explicitly takes the
 * place of the computed one. Matrices are rebuilt on each call, so a change to the object or the
 * settings shows at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"

#include <cmath>

namespace engine
{
namespace
{
// From normalised device coordinates to camera space.
Vec3 Unproject(const Mat4& inverseProjection, float x, float y, float z)
{
  const Vec4 p = inverseProjection * Vec4(x, y, z, 1.0f);
  // Undoing a perspective projection leaves a w other than 1, so the divide is needed to get a
  // position.
  return Vec3(p) / p.w;
}
} // namespace

Camera* Camera::main(Scene& scene)
{
  for (Camera* c : scene.FindComponents<Camera>())
    if (c->IsActiveAndEnabled() && c->object().tag == "MainCamera")
      return c;
  return nullptr;
}

int Camera::pixelWidth() const
{
  return scene().System<Screen>().width();
}

int Camera::pixelHeight() const
{
  return scene().System<Screen>().height();
}

float Camera::aspect() const
{
  if (_aspect)
    return *_aspect;
  // The casts keep the fraction: 1920 by 1080 gives 1.78, where integer division would give 1.
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::Perspective(float fieldOfViewDegrees, float aspectRatio, float n, float f)
{
  const float k = 1.0f / std::tan(fieldOfViewDegrees * 0.5f * math::kDeg2Rad);
  Mat4 m(0.0f);
  m[0][0] = k / aspectRatio;
  m[1][1] = k;
  m[2][2] = -(f + n) / (f - n);
  m[3][2] = -2.0f * f * n / (f - n); // row 2, column 3
  // Puts -z, the distance in front, into w. At z = -n the clip z is -n and w is n, giving -1; at z
  // = -f both are f, giving 1.
  m[2][3] = -1.0f;                   // row 3, column 2
  return m;
}

Mat4 Camera::Orthographic(float size, float aspectRatio, float n, float f)
{
  Mat4 m(0.0f);
  // With size 5 and aspect 2, x from -10 to 10 and y from -5 to 5 fill the range -1..1.
  m[0][0] = 1.0f / (size * aspectRatio);
  m[1][1] = 1.0f / size;
  m[2][2] = -2.0f / (f - n);
  m[3][2] = -(f + n) / (f - n); // row 2, column 3
  m[3][3] = 1.0f;
  return m;
}

Mat4 Camera::ComputeProjectionMatrix() const
{
  return orthographic ? Orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                      : Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::projectionMatrix() const
{
  return _projection ? *_projection : ComputeProjectionMatrix();
}

Mat4 Camera::cameraToWorldMatrix() const
{
  const Transform& t = transform();
  return math::TRS(t.position(), t.rotation(), Vec3(1.0f)) *
         glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
}

Mat4 Camera::worldToCameraMatrix() const
{
  return glm::inverse(cameraToWorldMatrix());
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& p) const
{
  return Vec3(p.x / static_cast<float>(pixelWidth()), p.y / static_cast<float>(pixelHeight()), p.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& p) const
{
  return Vec3(p.x * static_cast<float>(pixelWidth()), p.y * static_cast<float>(pixelHeight()), p.z);
}

Ray Camera::ViewportPointToRay(const Vec3& viewportPoint) const
{
  const Mat4 inverseProjection = glm::inverse(projectionMatrix());
  const float x = viewportPoint.x * 2.0f - 1.0f, y = viewportPoint.y * 2.0f - 1.0f;
  const Mat4 toWorld = cameraToWorldMatrix();
  const Vec3 nearPoint = Vec3(toWorld * Vec4(Unproject(inverseProjection, x, y, -1.0f), 1.0f));
  const Vec3 farPoint = Vec3(toWorld * Vec4(Unproject(inverseProjection, x, y, 1.0f), 1.0f));
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vec3& screenPoint) const
{
  return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& worldPoint) const
{
  const Vec4 view = worldToCameraMatrix() * Vec4(worldPoint, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  // In a perspective view a point level with the camera has w = 0; the tiny value avoids dividing
  // by zero.
  const float w = clip.w != 0.0f ? clip.w : 1e-20f;
  // Depth comes from camera space, not clip space, so it stays in world units and
  // ViewportToWorldPoint can take it back.
  return Vec3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const
{
  return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewportPoint) const
{
  const Mat4 inverseProjection = glm::inverse(projectionMatrix());
  const float x = viewportPoint.x * 2.0f - 1.0f, y = viewportPoint.y * 2.0f - 1.0f;
  const Vec3 a = Unproject(inverseProjection, x, y, -1.0f);
  const Vec3 b = Unproject(inverseProjection, x, y, 1.0f);
  // The point of the pixel's line whose camera-space z is -distance.
  const float dz = b.z - a.z;
  // Not clamped to 0..1: with planes at 0.3 and 1000, distance 10 gives s = -9.7 / -999.7 =
  // 0.0097, and distance 0 a slightly negative s.
  const float s = dz != 0.0f ? (-viewportPoint.z - a.z) / dz : 0.0f;
  const Vec3 local = a + (b - a) * s;
  return Vec3(cameraToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint) const
{
  return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

} // namespace engine
