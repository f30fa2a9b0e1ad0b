#pragma once

#include "engine/core/Component.h"

// Switches the global time scale between slow motion (0.25) and normal (1), for controls and
// animation events.
class SlowmoToggler : public engine::Component
{
public:
  static constexpr float kSlowmoTimeScale = 0.25f;
  void Slowmo(bool slowmo);
};
