/*
 * Turns successive button states into press, move and release commands for finger 0 by comparing
 * each with _down.
 */
#include "engine/input/PointerTouchSource.h"

namespace engine
{

void PointerTouchSource::SetPointer(bool down, Vec2 position)
{
  if (down && !_down)
    _script.Press(position);
  else if (down)
    _script.Move(position);
  else if (_down)
    _script.Release(position, 0);
  _down = down;
}

void PointerTouchSource::Cancel()
{
  if (!_down)
    return;
  _script.Cancel();
  _down = false;
}

} // namespace engine
