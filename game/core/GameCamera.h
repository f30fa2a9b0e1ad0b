#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace engine
{
class Camera;
}

// The game's main camera: a fixed pose for the hospital room, one for the operating room, and
// flights to a point of interest (the wound of the active gameplay) that move and turn at once.
// The render camera it drives is the engine Camera on the same object; screen conversions go
// through it.
class GameCamera : public engine::Component
{
public:
  // Designer-set poses: world position and Euler angles (degrees).
  engine::Vec3 positionAtOperationRoom{0.0f};
  engine::Vec3 anglesAtOperationRoom{0.0f};
  engine::Vec3 positionAtHospitalRoom{0.0f};
  engine::Vec3 anglesAtHospitalRoom{0.0f};

  // Raised at the end of every completed flight, after its onEnded. A killed flight raises
  // nothing.
  engine::Event<> OnCameraMoveEnded;

  // Both resets kill a running flight without its callbacks, then jump to the pose.
  void ResetCameraForHospitalRoom();
  void ResetCameraForOperationRoom();
  void SetCameraPosition(const engine::Vec3& targetPosition);
  void SetCameraRotation(const engine::Vec3& angles);
  // Flies to look at `point` from `distance` above it (world up, not `up`), that position turned
  // about `point` by panAngle about world x and tiltAngle about world y (degrees). The position
  // moves over `duration` seconds after `delay` seconds with the tween library's default ease;
  // the rotation turns from the rotation at the call to the one looking at `point` with `up` as
  // screen up, by the flight's elapsed fraction. A new flight or a reset cancels the running one
  // without its callbacks.
  void MoveToPoint(const engine::Vec3& point, float distance, const engine::Vec3& up,
                   float panAngle, float tiltAngle, float duration, float delay,
                   std::function<void()> onEnded);
  // Euler(angles) applied to (point - pivot), plus pivot.
  static engine::Vec3 RotatePointAroundPivot(const engine::Vec3& point, const engine::Vec3& pivot,
                                             const engine::Vec3& angles);

  // The engine camera on this object (null when there is none).
  engine::Camera* Camera() const;
  // The world point under a screen point at depth z; without an engine camera, the position.
  engine::Vec3 ScreenToWorldPoint(const engine::Vec3& screenPoint) const;
  engine::Vec3 WorldToScreenPoint(const engine::Vec3& worldPoint) const;
  bool IsMoving() const { return _moveTween.IsActive(); }

protected:
  void Start() override { ResetCameraForHospitalRoom(); }

private:
  void KillMove();
  engine::Tween _moveTween;
};
