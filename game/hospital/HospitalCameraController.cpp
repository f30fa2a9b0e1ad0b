/*
 * Moves the camera by elapsed time: the setters record start pose, target, duration and start
 * time, and LateUpdate works out the pose from them each frame. Position and rotation run
 * independently, each with its own completed flag and event. A new target may be set in
 * mid-flight; the movement then starts from wherever the camera is.
 */
#include "game/hospital/HospitalCameraController.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/ProjectionSwitcher.h"

#include <limits>

namespace
{
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
engine::Quat Nlerp(const engine::Quat& a, const engine::Quat& b, float t)
{
  t = engine::math::Clamp01(t);
  // q and -q are the same rotation; flipping one when the dot product is negative avoids the long
  // way round.
  const engine::Quat to = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + to * t);
}

// The movement is over when it has no duration or its time is up.
bool Over(float now, float start, float duration)
{
  // The duration is tested first, so a zero or negative one ends at once and is never divided by.
  return duration < std::numeric_limits<float>::min() || (now - start) / duration >= 1.0f;
}

float Evaluate(const engine::EaseCurve& curve, float t)
{
  return curve ? curve(t) : t;
}
} // namespace

void HospitalCameraController::Awake()
{
  ResetMovementData();
  _projectionSwitcher = GetComponent<ProjectionSwitcher>();
  _camera = GetComponent<engine::Camera>();
}

void HospitalCameraController::ResetMovementData()
{
  // The flags stay as they are: a movement under way ends at the current pose in the next late
  // step, while a finished one just holds that pose.
  _fromPosition = _toPosition = transform().position();
  _fromRotation = _toRotation = transform().rotation();
  _startToMoveTime = _startToRotateTime = time().time();
  _moveTime = _rotateTime = 0.0f;
}

void HospitalCameraController::SetPositionData(const engine::Vec3& toPosition, float moveTime)
{
  _moveCompleted = false;
  _fromPosition = transform().position();
  _toPosition = toPosition;
  _moveTime = moveTime;
  _startToMoveTime = time().time();
}

void HospitalCameraController::SetRotationData(const engine::Quat& toRotation, float rotateTime)
{
  _rotateCompleted = false;
  _fromRotation = transform().rotation();
  _toRotation = toRotation;
  _rotateTime = rotateTime;
  _startToRotateTime = time().time();
}

void HospitalCameraController::SetPerspectiveRate(float perspectiveRate, float duration)
{
  if (ProjectionSwitcher* switcher = _projectionSwitcher.Get())
    switcher->SwitchToPerspectiveRatio(perspectiveRate, duration);
}

void HospitalCameraController::LateUpdate()
{
  const float now = time().time();
  engine::Transform& t = transform();
  if (_moveCompleted)
    t.SetPosition(_toPosition);
  else if (Over(now, _startToMoveTime, _moveTime))
  {
    t.SetPosition(_toPosition);
    // Set before the event is raised, so a listener that starts a new movement from it does not
    // have its cleared flag overwritten.
    _moveCompleted = true;
    OnMoveCompleted.Invoke();
  }
  else
    t.SetPosition(engine::math::Lerp(_fromPosition, _toPosition,
                                     Evaluate(moveCurve, (now - _startToMoveTime) / _moveTime)));

  if (_rotateCompleted)
    t.SetRotation(_toRotation);
  else if (Over(now, _startToRotateTime, _rotateTime))
  {
    t.SetRotation(_toRotation);
    _rotateCompleted = true;
    OnRotateCompleted.Invoke();
  }
  else
    t.SetRotation(Nlerp(_fromRotation, _toRotation,
                        Evaluate(rotateCurve, (now - _startToRotateTime) / _rotateTime)));
}
