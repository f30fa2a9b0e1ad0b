/*
 * Builds each frame's touch list from the cancellations left by a source change, followed by a
 * fresh poll of the current source.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <string>

namespace engine
{

Input::Input(Scene&) {}

void Input::OnInput()
{
  _touches = std::move(_cancelNext);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before SetSource
  // appends to it again.
  _cancelNext.clear();
  if (!_source)
    return;
  std::vector<Touch> polled = _source->Poll();
  _touches.insert(_touches.end(), polled.begin(), polled.end());
}

void Input::SetSource(std::unique_ptr<TouchSource> source)
{
  for (const Touch& t : _touches)
  {
    // This finger has already reported its end, so it must not get a second one.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
      continue;
    Touch canceled = t;
    canceled.phase = TouchPhase::Canceled;
    canceled.deltaPosition = Vec2(0.0f);
    _cancelNext.push_back(canceled);
  }
  _source = std::move(source);
}

const Touch& Input::GetTouch(int index) const
{
  if (index >= 0 && index < touchCount())
    return _touches[static_cast<size_t>(index)];
  static const Touch kNone{-1, TouchPhase::Canceled, Vec2(0.0f), Vec2(0.0f)};
  Log::Error("Input::GetTouch(" + std::to_string(index) +
             ") out of range: " + std::to_string(touchCount()) + " touches this frame");
  return kNone;
}

} // namespace engine
