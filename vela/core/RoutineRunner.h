#pragma once

#include "engine/core/Routine.h"
#include "vela/core/AutoSingletonComponent.h"

namespace vela
{

// Hosts the timed routines of SDK objects that are not scene components (the ad units' retry
// back-off, for example). Its routines stop when the scene goes.
class RoutineRunner : public AutoSingletonComponent<RoutineRunner>
{
public:
  engine::RoutineHandle Begin(engine::Routine routine);
  void End(const engine::RoutineHandle& handle);
};

} // namespace vela
