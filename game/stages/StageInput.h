#pragma once

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <functional>

namespace engine
{
class Camera;
}

// The first-touch queries and the ray cast from the touch position that the surgical stages
// move their tools with: scene.System<StageInput>(). Only touch 0 is ever read; "mouse" in a
// name means that first touch. Rays start at the scene's main camera (Camera::main).
//
// Stand-in for the game's InputHandler, which answers the same queries; the stages call only
// what is declared here, so moving them onto InputHandler is a change of this one class.
class StageInput : public engine::FrameSystem
{
public:
  explicit StageInput(engine::Scene& scene) : _scene(&scene) {}

  // Answers whether a finger is over an element of the user interface. Unset: never.
  std::function<bool(int fingerId)> isPointerOverUI;

  // A touch began this frame (the first touch is in its began phase).
  bool GetMouseButtonDown() const;
  // At least one touch.
  bool GetMouseButton() const;
  // Exactly one touch, and it ended this frame.
  bool GetMouseButtonUp() const;
  // The first touch's screen position (z = 0); the origin without a touch.
  engine::Vec3 GetMousePosition() const;
  // A first touch exists, is past its first frame, has not ended and is not over the UI.
  bool IsPointerOverScene() const;
  // Casts from the main camera through GetMousePosition() + offset x screen height, at most
  // `distance` long, against `layerMask`. False without a camera or a hit.
  bool RaycastWithMousePosition(const engine::Vec3& offset, engine::RaycastHit& raycastHit,
                                float distance, engine::LayerMask layerMask) const;

  engine::Camera* GameCamera() const;

private:
  const engine::Touch* FirstTouch() const;

  engine::Scene* _scene;
};
