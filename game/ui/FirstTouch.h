#pragma once

#include "engine/math/Math.h"

namespace engine
{
class Scene;
}

// The first touch of the current frame, as the scene's UI touch pass saw it (the UISystem keeps
// every finger through the pass in which it ended). The UI widgets and the transplant stage read
// the finger through this until InputHandler's first-touch queries exist in game/core.
struct FirstTouch
{
  // At least one finger is on the screen (or lifted this frame).
  bool exists = false;
  // The first finger went down this frame.
  bool began = false;
  // Exactly one finger, and it lifted this frame (InputHandler's "mouse button up").
  bool endedAlone = false;
  // The first finger is over a UI element that takes touches.
  bool overUI = false;
  int fingerId = 0;
  engine::Vec2 position{0.0f};

  static FirstTouch Read(const engine::Scene& scene);
};
