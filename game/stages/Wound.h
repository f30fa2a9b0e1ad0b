#pragma once

#include "engine/core/Component.h"

// Placeholder of the deformable wound: marks the object the camera flies to and the closing
// stages work on. Its mesh, fragments and blend shapes come with the wound model.
class Wound : public engine::Component
{
};
