#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace platform
{
class Spline;
class TubeGenerator;
} // namespace platform

// One gameplay's yarn: the spline laid over both edges of the wound and the tube that draws the
// yarn along it between its clip range. Instantiated from a template at every gameplay start.
class SewingPart : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<platform::Spline> sewSpline;
  engine::Ref<platform::TubeGenerator> yarn;
};
