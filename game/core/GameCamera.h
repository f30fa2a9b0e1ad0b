#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <functional>

// The operation / hospital camera: two fixed poses and flights to a point of interest.
// Placeholder in one point: it is not bound to a render camera yet, so ScreenToWorldPoint answers
// what a perspective camera gives at depth 0 (its own position).
class GameCamera : public engine::Component
{
public:
  engine::Vec3 positionAtOperationRoom{0.0f};
  engine::Vec3 anglesAtOperationRoom{0.0f};
  engine::Vec3 positionAtHospitalRoom{0.0f};
  engine::Vec3 anglesAtHospitalRoom{0.0f};

  // Raised at the end of every completed flight (after its onEnded).
  engine::Event<> OnCameraMoveEnded;

  void ResetCameraForHospitalRoom();
  void ResetCameraForOperationRoom();
  void SetCameraPosition(const engine::Vec3& targetPosition);
  void SetCameraRotation(const engine::Vec3& angles);
  // Flies to look at `point` from `distance` above it (world up), turned by panAngle about world
  // x and tiltAngle about world y, over `duration` seconds after `delay` seconds. A new flight or
  // a reset cancels the running one without its callbacks.
  void MoveToPoint(const engine::Vec3& point, float distance, const engine::Vec3& up,
                   float panAngle, float tiltAngle, float duration, float delay,
                   std::function<void()> onEnded);
  static engine::Vec3 RotatePointAroundPivot(const engine::Vec3& point, const engine::Vec3& pivot,
                                             const engine::Vec3& angles);
  engine::Vec3 ScreenToWorldPoint(const engine::Vec3& screenPoint) const;
  bool IsMoving() const { return _moveTween.IsActive(); }

protected:
  void Start() override { ResetCameraForHospitalRoom(); }

private:
  void KillMove();
  engine::Tween _moveTween;
};
