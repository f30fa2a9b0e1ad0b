#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine
{
class Camera;
}

// Blends the projection of the camera on the same object continuously between orthographic
// (perspectiveRatio 0) and perspective (1). Every frame it sets the camera's projection matrix
// to EvaluateProjectionMatrix(), so the camera's own projection settings no longer apply while
// the component is enabled.
class ProjectionSwitcher : public engine::Component
{
public:
  // Designer-set.
  float fov = 60.0f;              // vertical field of view, degrees
  float orthographicSize = 50.0f; // half the view height, world units
  bool verticalBased = true;      // the sizes describe the vertical extent
  float perspectiveRatio = 1.0f;  // 0 orthographic .. 1 perspective

  // The designer values as a camera of these settings shows them: its field of view and
  // orthographic size, and perspectiveRatio 0 for an orthographic camera, 1 otherwise.
  void TakeValuesFromCamera(const engine::Camera& camera);

  // Stops a running blend and blends perspectiveRatio from its current value to the given one
  // over `duration` seconds of scaled time; a duration of 0 or less applies it at once.
  void SwitchToPerspectiveRatio(float perspectiveRatio, float duration);
  bool IsSwitching() const { return static_cast<bool>(_currentSwitchRoutine); }

  // (1 - a) O + a P with a = perspectiveRatio^4, O and P the orthographic and perspective
  // matrices of the current values, corrected for the aspect.
  engine::Mat4 EvaluateProjectionMatrix() const;

  // The clip planes and aspect the matrix uses, as taken from the camera and screen at start.
  float Near() const { return _near; }
  float Far() const { return _far; }
  float Aspect() const { return _aspect; }
  void SetClipPlanes(float nearPlane, float farPlane);
  void SetAspect(float aspect) { _aspect = aspect; }

protected:
  void Awake() override;
  void Start() override;
  void Update() override { Apply(); }

private:
  engine::Routine SwitchRoutine(float fromRatio, float toRatio, float fromFov, float toFov,
                                float fromSize, float toSize, float duration);
  void Apply();

  engine::Ref<engine::Camera> _camera;
  float _near = 0.3f;
  float _far = 1000.0f;
  float _aspect = 1.0f;
  engine::RoutineHandle _currentSwitchRoutine;
};
