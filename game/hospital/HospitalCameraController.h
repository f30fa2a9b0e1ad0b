#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine
{
class Camera;
}
class ProjectionSwitcher;

// Flies the hospital view's camera (on the same object) to a target position and rotation along
// the designer's timing curves. Each SetPositionData / SetRotationData starts a movement that ends
// with one OnMoveCompleted / OnRotateCompleted, raised in the late step; between movements the
// camera is held at its target. A fresh controller completes both (duration 0) in its first step.
class HospitalCameraController : public engine::Component
{
public:
  // Designer-set: elapsed fraction (0..1) to interpolation factor; linear when empty.
  engine::EaseCurve moveCurve;
  engine::EaseCurve rotateCurve;

  engine::Event<> OnMoveCompleted;
  engine::Event<> OnRotateCompleted;

  engine::Camera* HospitalCamera() const { return _camera.Get(); }

  void ResetMovementData();
  void SetPositionData(const engine::Vec3& toPosition, float moveTime);
  void SetRotationData(const engine::Quat& toRotation, float rotateTime);
  void SetPerspectiveRate(float perspectiveRate, float duration);

  bool IsMoving() const { return !_moveCompleted; }
  const engine::Vec3& TargetPosition() const { return _toPosition; }

protected:
  void Awake() override;
  void LateUpdate() override;

private:
  engine::Ref<engine::Camera> _camera;
  engine::Ref<ProjectionSwitcher> _projectionSwitcher;
  engine::Vec3 _fromPosition{0.0f}, _toPosition{0.0f};
  engine::Quat _fromRotation{1.0f, 0.0f, 0.0f, 0.0f}, _toRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float _startToMoveTime = 0.0f, _startToRotateTime = 0.0f;
  float _moveTime = 0.0f, _rotateTime = 0.0f;
  bool _moveCompleted = false, _rotateCompleted = false;
};
