#pragma once

#include "engine/math/Math.h"

namespace app
{

// Where the engine's screen (a fixed portrait phone screen, origin bottom left, y up) sits in a
// window of any size: scaled uniformly to the largest size that fits, centred, with bars on the
// sides that are left over. Window coordinates have their origin at the top left, y down, in
// whatever unit the caller measures the window in (SDL window units for the pointer, drawable
// pixels for OpenGL).
class Viewport
{
public:
  Viewport() = default;
  // A window or screen side below 1 counts as 1.
  Viewport(engine::Vec2 windowSize, engine::Vec2 screenSize);

  // Top-left corner and size of the game area in the window.
  engine::Vec2 origin() const { return _origin; }
  engine::Vec2 size() const { return _size; }
  // Window units per engine pixel.
  float scale() const { return _scale; }
  engine::Vec2 screenSize() const { return _screen; }

  bool Contains(engine::Vec2 windowPoint) const;
  // A window point (y down) as an engine screen point (y up); points outside the game area map
  // outside the screen.
  engine::Vec2 WindowToScreen(engine::Vec2 windowPoint) const;
  // The same, held to the screen's edges: where a finger dragged off the game area is.
  engine::Vec2 WindowToScreenClamped(engine::Vec2 windowPoint) const;
  engine::Vec2 ScreenToWindow(engine::Vec2 screenPoint) const;

private:
  engine::Vec2 _origin{0.0f};
  engine::Vec2 _size{1.0f};
  engine::Vec2 _screen{1.0f};
  float _scale = 1.0f;
};

// The window's first size: the screen at its own pixel size, scaled down (never up) to fit the
// usable desktop area (a side of 0 or less: no limit), keeping the aspect. At least 1 x 1.
engine::Vec2 InitialWindowSize(engine::Vec2 screenSize, engine::Vec2 usableDesktop);

} // namespace app
