/*
 * Fits the engine screen into the window at one scale, centred with equal bars on the sides left
 * over, and converts points both ways. Window y runs down and screen y up, so both conversions
 * flip y.
 */
#include "app/frontend/Viewport.h"

#include <algorithm>
#include <cmath>

namespace app
{
namespace
{
// Keeps the divisions by a size or scale away from zero.
engine::Vec2 AtLeastOne(engine::Vec2 v)
{
  return {std::max(v.x, 1.0f), std::max(v.y, 1.0f)};
}
} // namespace

Viewport::Viewport(engine::Vec2 windowSize, engine::Vec2 screenSize)
{
  const engine::Vec2 window = AtLeastOne(windowSize);
  _screen = AtLeastOne(screenSize);
  // The smaller ratio fits both sides: a 500 x 1000 screen in a 1000 x 1000 window gets scale 1
  // and origin (250, 0).
  _scale = std::min(window.x / _screen.x, window.y / _screen.y);
  _size = _screen * _scale;
  _origin = (window - _size) * 0.5f;
}

bool Viewport::Contains(engine::Vec2 windowPoint) const
{
  const engine::Vec2 p = windowPoint - _origin;
  return p.x >= 0.0f && p.y >= 0.0f && p.x < _size.x && p.y < _size.y;
}

engine::Vec2 Viewport::WindowToScreen(engine::Vec2 windowPoint) const
{
  const engine::Vec2 p = (windowPoint - _origin) / _scale;
  return {p.x, _screen.y - p.y};
}

engine::Vec2 Viewport::WindowToScreenClamped(engine::Vec2 windowPoint) const
{
  const engine::Vec2 p = WindowToScreen(windowPoint);
  return {std::clamp(p.x, 0.0f, _screen.x), std::clamp(p.y, 0.0f, _screen.y)};
}

engine::Vec2 Viewport::ScreenToWindow(engine::Vec2 screenPoint) const
{
  return _origin + engine::Vec2(screenPoint.x, _screen.y - screenPoint.y) * _scale;
}

engine::Vec2 InitialWindowSize(engine::Vec2 screenSize, engine::Vec2 usableDesktop)
{
  const engine::Vec2 screen = AtLeastOne(screenSize);
  // Starting at 1 means the window only shrinks; a desktop side of zero or less sets no limit.
  float scale = 1.0f;
  if (usableDesktop.x > 0.0f)
    scale = std::min(scale, usableDesktop.x / screen.x);
  if (usableDesktop.y > 0.0f)
    scale = std::min(scale, usableDesktop.y / screen.y);
  return AtLeastOne({std::floor(screen.x * scale), std::floor(screen.y * scale)});
}

} // namespace app
