#pragma once

#include "engine/core/Ref.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine
{

class Component;
class RoutineScheduler;
struct RoutineState;

// What a routine waits for between two of its steps.
struct WaitForSeconds
{
  float seconds; // scaled game time
};
struct WaitForSecondsRealtime
{
  float seconds; // unscaled time
};
struct NextFrame
{
};
struct EndOfFrame
{
};
struct WaitUntil
{
  std::function<bool()> predicate;
};
struct WaitWhile
{
  std::function<bool()> predicate;
};

// A routine: a C++20 coroutine that a component starts and that runs step by step, once per frame
// at most, in the routine phase of the frame (after tweens, before late update). Write it as a
// member function returning Routine and use co_await with the waits above, or with another
// Routine, which runs to its end before the caller goes on.
class Routine
{
public:
  struct promise_type
  {
    RoutineState* state = nullptr;
    std::coroutine_handle<promise_type> continuation;

    Routine get_return_object()
    {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    struct FinalAwaiter
    {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame w);
    std::suspend_always await_transform(EndOfFrame w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    auto await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept
  {
    if (this != &other)
    {
      if (_handle)
        _handle.destroy();
      _handle = other._handle;
      other._handle = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine()
  {
    if (_handle)
      _handle.destroy();
  }

  bool IsValid() const { return static_cast<bool>(_handle); }

private:
  friend class RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
  std::coroutine_handle<promise_type> Release()
  {
    auto h = _handle;
    _handle = nullptr;
    return h;
  }
  std::coroutine_handle<promise_type> _handle;
};

enum class RoutineWait
{
  None,
  Seconds,
  SecondsRealtime,
  NextFrame,
  EndOfFrame,
  Until,
  While,
};

// One started routine. Reached through a RoutineHandle; owned by the scheduler.
struct RoutineState : Trackable
{
  RoutineScheduler* scheduler = nullptr;
  Ref<Component> owner;
  bool hasOwner = false;
  std::coroutine_handle<Routine::promise_type> root;
  std::coroutine_handle<Routine::promise_type> leaf;
  RoutineWait wait = RoutineWait::None;
  float until = 0.0f;
  long waitFrame = 0;
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  bool running = false;

  ~RoutineState();
};

using RoutineHandle = Ref<RoutineState>;

inline auto Routine::promise_type::await_transform(Routine&& child)
{
  struct ChildAwaiter
  {
    Routine child;
    RoutineState* state;
    bool await_ready() noexcept { return !child._handle || child._handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept
    {
      auto& p = child._handle.promise();
      p.state = state;
      p.continuation = parent;
      state->leaf = child._handle;
      state->wait = RoutineWait::None;
      return child._handle; // runs the child at once, up to its first wait
    }
    void await_resume() noexcept {}
  };
  return ChildAwaiter{std::move(child), state};
}

// Runs the routines of one scene. Owned by the scene; components start and stop routines through
// their own StartRoutine / StopRoutine.
class RoutineScheduler
{
public:
  explicit RoutineScheduler(class Time& time) : _time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine and runs it up to its first wait. `owner` may be null for a routine that
  // belongs to no component; otherwise the routine stops when the owner is destroyed or its
  // object is deactivated.
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* owner);

  // Resumes the routines whose waits are over. EndOfFrame waits are served by TickEndOfFrame.
  void Tick();
  void TickEndOfFrame();
  size_t Count() const;
  // Drops every routine at once (the scene going away).
  void Clear() { _routines.clear(); }

  class Time& time() const { return _time; }

private:
  void Resume(RoutineState& s);
  bool IsOwnerGone(const RoutineState& s) const;
  void Collect();
  class Time& _time;
  std::vector<std::unique_ptr<RoutineState>> _routines;
  int _tickDepth = 0;
};

} // namespace engine
