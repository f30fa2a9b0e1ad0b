#pragma once

#include "engine/math/Math.h"

// Where the stages that work at the wound fly their tool in from: this far above its point.
inline const engine::Vec3 kToolAboveWound{0.0f, 0.1f, 0.0f};
