/*
 * Runs coroutines in steps spread over frames. Awaiting a wait stores its condition in the
 * RoutineState the promise points to and suspends; Tick and TickEndOfFrame test that condition and
 * resume leaf, the frame to continue. Ending or stopping a routine only sets a flag, and Collect
 * erases flagged states later. Start, Stop and StopAll skip Collect while _tickDepth is above
 * zero, because a pass walks _routines by index.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
  // When a nested routine ends, leaf moves back to the frame awaiting it, and returning that
  // frame's handle continues it in the same step. A root has no continuation: it is marked done,
  // and the no-op handle returns control to Resume.
  auto& p = h.promise();
  if (p.continuation)
  {
    if (p.state)
      p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state)
    p.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
  // Rethrowing recovers the exception's type for the message; the stopped flag then keeps the
  // scheduler from resuming this routine again.
  try
  {
    std::rethrow_exception(std::current_exception());
  }
  catch (const std::exception& e)
  {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  }
  catch (...)
  {
    Log::Error("routine stopped by an unknown exception");
  }
  if (state)
    state->stopped = true;
}

namespace
{
void SetWait(RoutineState* s, RoutineWait wait, float until = 0.0f)
{
  if (!s)
    return;
  s->wait = wait;
  s->until = until;
  s->waitFrame = s->scheduler->time().frameCount();
}
} // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w)
{
  // The deadline is absolute: 0.5 seconds requested at time 10 gives 10.5.
  SetWait(state, RoutineWait::Seconds, state ? state->scheduler->time().time() + w.seconds : 0.0f);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w)
{
  SetWait(state, RoutineWait::SecondsRealtime,
          state ? state->scheduler->time().unscaledTime() + w.seconds : 0.0f);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
  SetWait(state, RoutineWait::NextFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame)
{
  SetWait(state, RoutineWait::EndOfFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w)
{
  SetWait(state, RoutineWait::Until);
  if (state)
    state->predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w)
{
  SetWait(state, RoutineWait::While);
  if (state)
    state->predicate = std::move(w.predicate);
  return {};
}

RoutineState::~RoutineState()
{
  // The root frame owns every nested child frame (through the Routine it awaits).
  if (root)
    root.destroy();
}

RoutineScheduler::~RoutineScheduler()
{
  _routines.clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
  if (!routine.IsValid())
    return {};
  auto state = std::make_unique<RoutineState>();
  state->scheduler = this;
  state->hasOwner = owner != nullptr;
  state->owner = owner;
  state->root = routine.Release();
  state->leaf = state->root;
  // Must precede the first Resume: the awaits reach the scheduler, and the final awaiter reports
  // done, through this pointer.
  state->root.promise().state = state.get();
  RoutineState& s = *state;
  _routines.push_back(std::move(state));
  RoutineHandle handle(&s);
  // The first step runs here, up to the first wait. A routine that never waits has finished by the
  // time Start returns and, outside any pass, has been erased.
  Resume(s);
  if (_tickDepth == 0)
    Collect();
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
  if (auto* s = handle.Get())
    s->stopped = true;
  if (_tickDepth == 0)
    Collect();
}

void RoutineScheduler::StopAll(const Component* owner)
{
  for (auto& s : _routines)
    if (s->hasOwner && s->owner.Get() == owner)
      s->stopped = true;
  if (_tickDepth == 0)
    Collect();
}

bool RoutineScheduler::IsOwnerGone(const RoutineState& s) const
{
  // Separates a routine started without an owner, which runs on, from one whose owner was deleted;
  // owner.Get() is null for both.
  if (!s.hasOwner)
    return false;
  Component* c = s.owner.Get();
  return c == nullptr || c->IsDestroyed() || !c->object().activeInHierarchy();
}

void RoutineScheduler::Resume(RoutineState& s)
{
  // The running test rejects a nested resume from within the routine's own step, as only a
  // suspended coroutine may be resumed.
  if (s.done || s.stopped || s.running)
    return;
  s.running = true;
  ++_tickDepth;
  s.wait = RoutineWait::None;
  s.leaf.resume();
  --_tickDepth;
  s.running = false;
}

void RoutineScheduler::Tick()
{
  ++_tickDepth;
  const Time& t = _time;
  // Routines started during this pass run their first step in Start and wait at least a frame.
  const size_t count = _routines.size();
  for (size_t i = 0; i < count; ++i)
  {
    RoutineState& s = *_routines[i];
    if (s.done || s.stopped)
      continue;
    if (IsOwnerGone(s))
    {
      s.stopped = true;
      continue;
    }
    // A wait begun in frame 7 is first tested in frame 8, even one of zero seconds.
    if (s.waitFrame >= t.frameCount() && s.wait != RoutineWait::None)
      continue; // never resume in the frame the wait began
    bool ready = false;
    switch (s.wait)
    {
    case RoutineWait::None:
    case RoutineWait::NextFrame:
      ready = true;
      break;
    case RoutineWait::Seconds:
      ready = t.time() >= s.until;
      break;
    case RoutineWait::SecondsRealtime:
      ready = t.unscaledTime() >= s.until;
      break;
    case RoutineWait::Until:
      ready = !s.predicate || s.predicate();
      break;
    case RoutineWait::While:
      ready = !s.predicate || !s.predicate();
      break;
    case RoutineWait::EndOfFrame:
      ready = false;
      break;
    }
    if (ready)
      Resume(s);
  }
  --_tickDepth;
  Collect();
}

void RoutineScheduler::TickEndOfFrame()
{
  ++_tickDepth;
  const size_t count = _routines.size();
  for (size_t i = 0; i < count; ++i)
  {
    RoutineState& s = *_routines[i];
    // There is no waitFrame test, so a wait begun earlier in this frame ends in it; one begun
    // during this pass holds until the next.
    if (s.done || s.stopped || s.wait != RoutineWait::EndOfFrame)
      continue;
    if (IsOwnerGone(s))
    {
      s.stopped = true;
      continue;
    }
    Resume(s);
  }
  --_tickDepth;
  Collect();
}

size_t RoutineScheduler::Count() const
{
  return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                           [](const auto& s) { return !s->done && !s->stopped; }));
}

void RoutineScheduler::Collect()
{
  // A running state is kept, since erasing it would destroy a coroutine frame that is still
  // executing.
  std::erase_if(_routines, [](const auto& s) { return (s->done || s->stopped) && !s->running; });
}

} // namespace engine
