/*
 * Turns mouse events into one touch: a press inside the viewport starts it, and moves, releases
 * and focus loss act on the source only while it is down.
 */
#include "app/frontend/MouseTouch.h"

#include "engine/input/PointerTouchSource.h"

namespace app
{

void MouseTouch::Press(engine::Vec2 windowPoint, const Viewport& viewport)
{
  _position = windowPoint;
  if (_down || !viewport.Contains(windowPoint))
    return;
  _down = true;
  _source->SetPointer(true, viewport.WindowToScreenClamped(windowPoint));
}

void MouseTouch::Move(engine::Vec2 windowPoint, const Viewport& viewport)
{
  // Kept even with the button up; Hold converts it again with each frame's viewport.
  _position = windowPoint;
  if (_down)
    _source->SetPointer(true, viewport.WindowToScreenClamped(windowPoint));
}

void MouseTouch::Release(engine::Vec2 windowPoint, const Viewport& viewport)
{
  _position = windowPoint;
  // Ignores the release of a press that began on the bars.
  if (!_down)
    return;
  _down = false;
  _source->SetPointer(false, viewport.WindowToScreenClamped(windowPoint));
}

void MouseTouch::FocusLost()
{
  if (!_down)
    return;
  _down = false;
  _source->Cancel();
}

void MouseTouch::Hold(const Viewport& viewport)
{
  if (_down)
    _source->SetPointer(true, viewport.WindowToScreenClamped(_position));
}

} // namespace app
