#pragma once

#include "engine/math/Math.h"

namespace engine
{

enum class TouchPhase
{
  Began,
  Moved,
  Stationary,
  Ended,
  Canceled,
};

// One finger on the screen in one frame. Positions are pixels, origin at the bottom left, y up.
struct Touch
{
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f}; // movement since the previous frame
};

} // namespace engine
