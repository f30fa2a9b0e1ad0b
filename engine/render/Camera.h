#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

#include <optional>

namespace engine
{

class Scene;

// A view of the scene from its object's position, looking along the object's forward (+z) axis
// with the object's up as screen up. The view covers the whole screen (Screen).
//
// Coordinate systems:
// - Screen point: pixels, origin bottom left, y up, (width, height) top right; z is the distance
//   in world units in front of the camera (along its forward axis).
// - Viewport point: the same with x and y divided by the screen size (0..1).
// - Camera space (worldToCameraMatrix): right-handed, x right, y up, the camera looking along
//   -z, so a point d units in front of the camera has camera-space z = -d. It is the camera's
//   world pose (scale ignored) inverted, then z negated.
// - Clip space (projectionMatrix): clip-space z runs from -1 at the near plane to 1 at the far
//   plane; normalised device x and y run from -1 (left, bottom) to 1.
// Matrices are glm matrices: m[column][row]. Written as [row][column], the perspective
// projection is [0][0] = k / aspect, [1][1] = k, [2][2] = -(f + n) / (f - n),
// [2][3] = -2 f n / (f - n), [3][2] = -1 with k = 1 / tan(fieldOfView / 2), and the
// orthographic one [0][0] = 1 / (orthographicSize * aspect), [1][1] = 1 / orthographicSize,
// [2][2] = -2 / (f - n), [2][3] = -(f + n) / (f - n), [3][3] = 1; every other element is 0.
//
// A projection matrix set with SetProjectionMatrix replaces the computed one (for every
// conversion below and for drawing) until ResetProjectionMatrix.
class Camera : public Component
{
public:
  bool orthographic = false;
  float fieldOfView = 60.0f;     // vertical, degrees
  float orthographicSize = 5.0f; // half the view height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Cameras are drawn in increasing depth; later ones over earlier ones.
  float depth = 0.0f;
  LayerMask cullingMask = LayerMask::Everything();
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Whether the camera clears the screen with backgroundColor before drawing (otherwise it
  // draws over what earlier cameras drew).
  bool clearColor = true;

  // The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main(Scene& scene);

  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height: the screen's, unless SetAspect chose one.
  float aspect() const;
  void SetAspect(float aspectRatio) { _aspect = aspectRatio; }
  void ResetAspect() { _aspect.reset(); }

  Mat4 projectionMatrix() const;
  void SetProjectionMatrix(const Mat4& matrix) { _projection = matrix; }
  void ResetProjectionMatrix() { _projection.reset(); }
  bool HasCustomProjection() const { return _projection.has_value(); }
  // The matrix the camera's own settings give (what projectionMatrix is without an override).
  Mat4 ComputeProjectionMatrix() const;
  static Mat4 Perspective(float fieldOfViewDegrees, float aspect, float near, float far);
  static Mat4 Orthographic(float size, float aspect, float near, float far);

  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;

  // A ray from the near plane through the screen point (z ignored), in world space.
  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  Ray ViewportPointToRay(const Vec3& viewportPoint) const;
  // Screen point of a world point (z: its distance in front of the camera, negative behind).
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
  Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
  // The world point under the screen point at distance z in front of the camera. For a
  // perspective camera z = 0 gives the camera's position.
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
  Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;

private:
  std::optional<float> _aspect;
  std::optional<Mat4> _projection;
};

} // namespace engine
