#pragma once

#include "engine/math/Math.h"

namespace engine::ui
{

// What the UI needs of a camera: the mapping between world points and screen points. Screen
// points are pixels, origin bottom left, y up; their z is the distance in front of the camera
// along its forward axis. A render camera implements this (or is wrapped by an implementation that
// holds a Ref to it) so a canvas can be bound to it.
class ScreenProjector
{
public:
  virtual ~ScreenProjector() = default;
  virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
  // The world point seen at screen (x, y) at distance z in front of the camera.
  virtual Vec3 ScreenToWorldPoint(const Vec3& screen) const = 0;
};

// A projector from a view matrix (world to camera space, the camera looking along +z as the
// engine's left-handed convention has it), a projection matrix (camera space to clip space,
// perspective or orthographic, either depth range) and the screen size in pixels.
class MatrixScreenProjector final : public ScreenProjector
{
public:
  MatrixScreenProjector(const Mat4& view, const Mat4& projection, const Vec2& screenSize);

  void Set(const Mat4& view, const Mat4& projection, const Vec2& screenSize);
  const Mat4& view() const { return _view; }
  const Mat4& projection() const { return _projection; }
  const Vec2& screenSize() const { return _screenSize; }

  Vec3 WorldToScreenPoint(const Vec3& world) const override;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const override;

  // A camera at `position` with `rotation` (its forward is rotation * +z).
  static Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
  // Left-handed perspective: vertical field of view in degrees, aspect = width / height.
  static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
  // Left-handed orthographic: `halfHeight` world units from the screen centre to its top edge.
  static Mat4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

private:
  Mat4 _view{1.0f};
  Mat4 _projection{1.0f};
  Mat4 _inverseView{1.0f};
  Mat4 _inverseProjection{1.0f};
  Vec2 _screenSize{1.0f};
};

} // namespace engine::ui
