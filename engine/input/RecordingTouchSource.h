#pragma once

#include "engine/input/TouchSource.h"

#include <functional>
#include <map>
#include <memory>

namespace engine
{

// Passes the touches of another source on and tells a listener each poll's touches with the
// poll's number (0 for the first): a record of a run, to be played back by ReplayTouchSource.
class RecordingTouchSource : public TouchSource
{
public:
  using Listener = std::function<void(long poll, const std::vector<Touch>& touches)>;
  RecordingTouchSource(std::unique_ptr<TouchSource> inner, Listener listener)
      : _inner(std::move(inner)), _listener(std::move(listener))
  {
  }

  TouchSource& inner() const { return *_inner; }
  std::vector<Touch> Poll() override;

private:
  std::unique_ptr<TouchSource> _inner;
  Listener _listener;
  long _poll = 0;
};

// Gives recorded touches back poll for poll: the touches recorded for poll N come out at this
// source's poll N, none at a poll without a record.
class ReplayTouchSource : public TouchSource
{
public:
  explicit ReplayTouchSource(std::map<long, std::vector<Touch>> touches)
      : _touches(std::move(touches))
  {
  }
  std::vector<Touch> Poll() override;

private:
  std::map<long, std::vector<Touch>> _touches;
  long _poll = 0;
};

} // namespace engine
