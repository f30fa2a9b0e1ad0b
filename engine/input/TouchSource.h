#pragma once

#include "engine/input/Touch.h"

#include <vector>

namespace engine
{

// Where the touches of a frame come from: the desktop window, the autoplay bot, a test script.
// Input polls it once per frame, before the fixed steps and Update.
class TouchSource
{
public:
  virtual ~TouchSource() = default;
  // The fingers on the screen this frame, with their phases as a phone reports them: Began in
  // the first frame, then Moved or Stationary, then Ended or Canceled once, after which the
  // finger is gone. Positions are pixels, origin at the bottom left, y up.
  virtual std::vector<Touch> Poll() = 0;
};

} // namespace engine
