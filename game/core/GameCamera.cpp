/*
 * Places the camera either by jumping to a fixed pose or by one timed flight held in _moveTween.
 * The flight's tween moves the position while its update callback turns the rotation by the same
 * elapsed fraction. Both resets and MoveToPoint go through KillMove first, so an old flight does
 * not write over the new pose. The direct setters leave a running flight going, and its next
 * update writes over what they set. Screen conversions are handed to the engine camera on the same
 * object.
 */
#include "game/core/GameCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

void GameCamera::KillMove()
{
  _moveTween.Kill(false);
  _moveTween.Reset();
}

void GameCamera::ResetCameraForHospitalRoom()
{
  KillMove();
  transform().SetPosition(positionAtHospitalRoom);
  transform().SetRotation(engine::math::Euler(anglesAtHospitalRoom));
}

void GameCamera::ResetCameraForOperationRoom()
{
  KillMove();
  transform().SetPosition(positionAtOperationRoom);
  transform().SetRotation(engine::math::Euler(anglesAtOperationRoom));
}

void GameCamera::SetCameraPosition(const engine::Vec3& targetPosition)
{
  transform().SetPosition(targetPosition);
}

void GameCamera::SetCameraRotation(const engine::Vec3& angles)
{
  transform().SetRotation(engine::math::Euler(angles));
}

engine::Vec3 GameCamera::RotatePointAroundPivot(const engine::Vec3& point,
                                                const engine::Vec3& pivot,
                                                const engine::Vec3& angles)
{
  // The rotation turns about the origin, so the pivot is taken off first: with pivot (1, 0, 0) and
  // point (1, 2, 0), just (0, 2, 0) is turned.
  return engine::math::Euler(angles) * (point - pivot) + pivot;
}

engine::Camera* GameCamera::Camera() const
{
  return GetComponent<engine::Camera>();
}

engine::Vec3 GameCamera::ScreenToWorldPoint(const engine::Vec3& screenPoint) const
{
  if (const engine::Camera* camera = Camera())
    return camera->ScreenToWorldPoint(screenPoint);
  return transform().position();
}

engine::Vec3 GameCamera::WorldToScreenPoint(const engine::Vec3& worldPoint) const
{
  if (const engine::Camera* camera = Camera())
    return camera->WorldToScreenPoint(worldPoint);
  return engine::Vec3(0.0f);
}

void GameCamera::MoveToPoint(const engine::Vec3& point, float distance, const engine::Vec3& up,
                             float panAngle, float tiltAngle, float duration, float delay,
                             std::function<void()> onEnded)
{
  KillMove();
  // With both angles zero the flight ends straight above the point, looking straight down; an `up`
  // along world y would then be parallel to the view and could not settle the roll.
  engine::Vec3 target = point + engine::Vec3(0.0f, distance, 0.0f);
  target = RotatePointAroundPivot(target, point, engine::Vec3(panAngle, tiltAngle, 0.0f));
  const engine::Quat targetRotation = engine::math::LookRotation(point - target, up);
  const engine::Quat startRotation = transform().rotation();
  _moveTween = engine::Tween::Move(transform(), target, duration)
                   .SetDelay(delay)
                   .SetOwner(*this)
                   .OnUpdate(
                       [this, startRotation, targetRotation]
                       {
                         transform().SetRotation(engine::math::Slerp(
                             startRotation, targetRotation, _moveTween.ElapsedPercentage()));
                       })
                   .OnComplete(
                       [this, targetRotation, onEnded = std::move(onEnded)]
                       {
                         // Sets the exact end rotation, whatever fraction the last update saw.
                         transform().SetRotation(targetRotation);
                         // Comes before the handlers: a reset after them would drop a flight they
                         // had just started.
                         _moveTween.Reset();
                         // The handlers may start the next flight; onEnded is copied out first
                         // because that replaces this tween and its callbacks.
                         const std::function<void()> ended = onEnded;
                         if (ended)
                           ended();
                         OnCameraMoveEnded.Invoke();
                       });
}
