#pragma once

#include "engine/core/Component.h"

namespace vela
{

// Base of every SDK scene component.
class VelaComponent : public engine::Component
{
};

} // namespace vela
