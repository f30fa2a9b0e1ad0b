#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine
{

// A light source. Directional lights shine along their object's forward (+z) axis; point and
// spot lights sit at the object's position, spots also pointing along its forward axis. A
// disabled light, or one on an inactive object, gives no light.
class Light : public Component
{
public:
  enum class Type
  {
    Directional = 0,
    Point = 1,
    Spot = 2,
  };

  Type type = Type::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;     // point and spot lights, world units
  float spotAngle = 30.0f; // full cone angle of a spot, degrees
  // The light a renderer takes its shadow map from (the first such light of a frame).
  bool shadows = false;
};

} // namespace engine
