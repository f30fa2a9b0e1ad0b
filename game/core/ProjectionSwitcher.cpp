/*
 * Mixes an orthographic and a perspective matrix by perspectiveRatio and hands the result to the
 * camera. Awake finds the camera, and Start reads its clip planes and the screen's aspect, which
 * the matrix needs. A timed switch is a routine that moves the ratio through the same public
 * fields that Update applies.
 */
#include "game/core/ProjectionSwitcher.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <cmath>

void ProjectionSwitcher::TakeValuesFromCamera(const engine::Camera& camera)
{
  fov = camera.fieldOfView;
  orthographicSize = camera.orthographicSize;
  perspectiveRatio = camera.orthographic ? 0.0f : 1.0f;
}

void ProjectionSwitcher::SetClipPlanes(float nearPlane, float farPlane)
{
  _near = nearPlane;
  _far = farPlane;
}

void ProjectionSwitcher::Awake()
{
  _camera = GetComponent<engine::Camera>();
}

void ProjectionSwitcher::Start()
{
  // Replaces clip planes and aspect set before Start; the aspect is not read again here, so a
  // later change of screen size needs SetAspect.
  const engine::Screen& screen = scene().System<engine::Screen>();
  _aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  if (const engine::Camera* camera = _camera.Get())
    SetClipPlanes(camera->nearClipPlane, camera->farClipPlane);
}

engine::Mat4 ProjectionSwitcher::EvaluateProjectionMatrix() const
{
  const float n = _near;
  const float f = _far;
  // tan((180 - fov) / 2) is 1 / tan(fov / 2).
  const float k = std::tan((180.0f - fov) * 0.5f * engine::math::kDeg2Rad);
  // glm matrices are indexed [column][row].
  engine::Mat4 o(0.0f);
  o[0][0] = 1.0f / orthographicSize;
  o[1][1] = 1.0f / orthographicSize;
  o[2][2] = -2.0f / (f - n);
  o[3][2] = -(f + n) / (f - n);
  o[3][3] = 1.0f;
  engine::Mat4 p(0.0f);
  p[0][0] = k;
  p[1][1] = k;
  p[2][2] = -(f + n) / (f - n);
  p[3][2] = -2.0f * f * n / (f - n);
  p[2][3] = -1.0f;
  const float r2 = perspectiveRatio * perspectiveRatio;
  const float a = r2 * r2;
  // At ratio 0.5, a is 0.0625 and w becomes 0.9375 + 0.0625 times the depth: about 7.2 at depth
  // 100, so distant points already shrink strongly.
  engine::Mat4 m = o * (1.0f - a) + p * a;
  // At aspect 2 the vertical base halves the x scale; the horizontal one doubles the y scale and
  // leaves x alone.
  if (verticalBased)
    m[0][0] /= _aspect;
  else
    m[1][1] *= _aspect;
  return m;
}

void ProjectionSwitcher::Apply()
{
  if (engine::Camera* camera = _camera.Get())
    camera->SetProjectionMatrix(EvaluateProjectionMatrix());
}

void ProjectionSwitcher::SwitchToPerspectiveRatio(float ratio, float duration)
{
  if (_currentSwitchRoutine)
    StopRoutine(_currentSwitchRoutine);
  _currentSwitchRoutine.Reset();
  // The negated test also sends a NaN duration here. An inactive object takes the value at once
  // instead of starting a routine.
  if (!(duration > 0.0f) || !object().activeInHierarchy())
  {
    perspectiveRatio = ratio;
    Apply();
    return;
  }
  // Equal start and end values hold fov and orthographicSize: the routine rewrites both each
  // frame, so changes made to them during a blend are lost.
  _currentSwitchRoutine = StartRoutine(SwitchRoutine(perspectiveRatio, ratio, fov, fov,
                                                     orthographicSize, orthographicSize, duration));
}

engine::Routine ProjectionSwitcher::SwitchRoutine(float fromRatio, float toRatio, float fromFov,
                                                  float toFov, float fromSize, float toSize,
                                                  float duration)
{
  float t = 0.0f;
  while (t < duration)
  {
    const float u = t / duration;
    orthographicSize = engine::math::LerpUnclamped(fromSize, toSize, u);
    fov = engine::math::LerpUnclamped(fromFov, toFov, u);
    perspectiveRatio = engine::math::LerpUnclamped(fromRatio, toRatio, u);
    Apply();
    co_await engine::NextFrame{};
    t += time().deltaTime();
  }
  // A duration of 0.5 with frames of 0.2 gives u = 0, 0.4, 0.8 and leaves the loop at t = 0.6, so
  // the exact end values are set here.
  orthographicSize = toSize;
  fov = toFov;
  perspectiveRatio = toRatio;
  Apply();
  _currentSwitchRoutine.Reset();
}
