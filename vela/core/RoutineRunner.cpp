/*
 * Forwards to the component's own routine calls; End takes the handle Begin returned.
 */
#include "vela/core/RoutineRunner.h"

namespace vela
{

engine::RoutineHandle RoutineRunner::Begin(engine::Routine routine)
{
  return StartRoutine(std::move(routine));
}

void RoutineRunner::End(const engine::RoutineHandle& handle)
{
  StopRoutine(handle);
}

} // namespace vela
