#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

#include <functional>

class GameCamera;

// How far a stage's touch rays look into the scene (the camera flies well within it).
inline constexpr float kStageRayDistance = 10.0f;

// Static queries on the first touch ("mouse" in a name means the first touch) for the stages.
// The queries read the scene of the live InputHandler (the last one set up, cleared when its
// scene goes); without one they answer "no touch".
class InputHandler : public engine::Component,
                     public engine::SceneSingleton<InputHandler, engine::SecondInstance::Replaces>
{
public:
  // At least one touch, and the first one began this frame.
  static bool GetMouseButtonDown();
  // At least one touch.
  static bool GetMouseButton();
  // Exactly one touch, and it ended this frame.
  static bool GetMouseButtonUp();
  // The first touch's screen position (z = 0), or zero without a touch.
  static engine::Vec3 GetMousePosition();
  // A first touch that is neither beginning nor ending, and is not over the user interface.
  static bool IsPointerOverScene();
  // The first touch's movement in pixels since the previous frame; zero in the frame a touch
  // begins, without a touch, and while the finger rests.
  static engine::Vec2 DeltaMousePosition();
  // Casts the physics ray from the game camera through the first touch's screen position plus
  // `offset` x the screen height in pixels, at most `distance` long, against `layerMask`. False
  // without a game camera (with its engine camera) or without a hit. With no touch the ray goes
  // through the screen's origin, as the touch position then reads zero.
  static bool RaycastWithMousePosition(const engine::Vec3& offset, engine::RaycastHit& raycastHit,
                                       float distance, engine::LayerMask layerMask);

  // Whether the finger is over an element of the user interface; the game scene connects the UI
  // toolkit's pointer test. Unset (a scene without UI), nothing is over the UI.
  std::function<bool(int fingerId)> isPointerOverUi;

protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

private:
  // The scene's game camera, captured at set-up (looked up again while there is none).
  GameCamera* CurrentGameCamera();

  engine::Ref<GameCamera> _gameCamera;
  engine::Vec2 _deltaMousePosition{0.0f};
  engine::Vec3 _lastMousePosition{0.0f};
};
