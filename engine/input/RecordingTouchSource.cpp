/*
 * Recording and replay each count their own polls from 0, so touches line up only if both are
 * polled equally often.
 */
#include "engine/input/RecordingTouchSource.h"

namespace engine
{

std::vector<Touch> RecordingTouchSource::Poll()
{
  std::vector<Touch> touches = _inner->Poll();
  if (_listener)
    _listener(_poll, touches);
  ++_poll;
  return touches;
}

std::vector<Touch> ReplayTouchSource::Poll()
{
  auto found = _touches.find(_poll++);
  return found == _touches.end() ? std::vector<Touch>{} : found->second;
}

} // namespace engine
