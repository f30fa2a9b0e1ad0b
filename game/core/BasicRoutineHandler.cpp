/*
 * Runs delayed and per-frame callbacks as coroutines started on this component. The public methods
 * move the callbacks into a routine and return its handle; either callback may be empty and is
 * then skipped.
 */
#include "game/core/BasicRoutineHandler.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace
{

// The callback is taken by value so that it lives in the coroutine across the wait.
engine::Routine CallAfter(float seconds, std::function<void()> callback)
{
  co_await engine::WaitForSeconds{seconds};
  if (callback)
    callback();
}

engine::Routine UpdateFor(const engine::Time& time, float seconds,
                          std::function<void(float)> onUpdate, std::function<void()> onComplete)
{
  float elapsed = 0.0f;
  do
  {
    co_await engine::NextFrame{};
    elapsed += time.deltaTime();
    // With 0.05 seconds and frames of 0.02, onUpdate gets 0.02, 0.04 and 0.05. A negative duration
    // is raised to 0 because clamp needs ordered bounds; the loop still runs one frame.
    if (onUpdate)
      onUpdate(std::clamp(elapsed, 0.0f, std::max(seconds, 0.0f)));
  } while (elapsed < seconds);
  if (onComplete)
    onComplete();
}
} // namespace

void BasicRoutineHandler::Awake()
{
  ClaimInstance();
}

void BasicRoutineHandler::OnDestroy()
{
  ReleaseInstance();
}

engine::RoutineHandle BasicRoutineHandler::WaitForSeconds(float seconds,
                                                          std::function<void()> callback)
{
  return StartRoutine(CallAfter(seconds, std::move(callback)));
}

engine::RoutineHandle BasicRoutineHandler::UpdateForSeconds(float seconds,
                                                            std::function<void(float)> onUpdate,
                                                            std::function<void()> onComplete)
{
  return StartRoutine(UpdateFor(time(), seconds, std::move(onUpdate), std::move(onComplete)));
}
