#pragma once

#include "app/frontend/Viewport.h"

namespace engine
{
class PointerTouchSource;
}

namespace app
{

// The left mouse button as the first finger. The window passes its mouse events on in window
// coordinates, with the viewport of the frame they arrived in; the finger goes to the engine's
// pointer source in screen pixels. A press on the bars beside the game area is no touch; a drag
// that leaves the game area is held at its edge; losing the window's focus cancels the touch.
class MouseTouch
{
public:
  // `source` must outlive this object (the scene's Input owns it).
  explicit MouseTouch(engine::PointerTouchSource& source) : _source(&source) {}

  void Press(engine::Vec2 windowPoint, const Viewport& viewport);
  void Move(engine::Vec2 windowPoint, const Viewport& viewport);
  void Release(engine::Vec2 windowPoint, const Viewport& viewport);
  void FocusLost();
  // Once per frame, after the events: a button held still keeps reporting where it is, also
  // after the window was resized under it.
  void Hold(const Viewport& viewport);

  bool IsDown() const { return _down; }

private:
  engine::PointerTouchSource* _source;
  engine::Vec2 _position{0.0f};
  bool _down = false;
};

} // namespace app
