/*
 * Tuning for Injection::PushSyringe: its drag ray cast and the plunger's step per frame.
 */
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The injection's designer values (stages/Injection.json).
struct InjectionSettings
{
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 syringeOffset{0.0f};
  float pusherResistance = 0.1f;
};
