#pragma once

#include "engine/input/ScriptedTouchSource.h"

namespace engine
{

// The desktop pointer as finger 0. The window calls SetPointer with the button state and the
// pointer position (engine screen pixels: origin bottom left, y up) whenever it has news, at least
// once per frame while the button is down; a press and release within one frame still make a
// one-frame tap. Pointer movement with the button up is no touch.
class PointerTouchSource : public TouchSource
{
public:
  void SetPointer(bool down, Vec2 position);
  // The window lost the pointer (focus gone, pointer left with the button held).
  void Cancel();
  bool IsDown() const { return _down; }

  std::vector<Touch> Poll() override { return _script.Poll(); }

private:
  ScriptedTouchSource _script;
  bool _down = false;
};

} // namespace engine
