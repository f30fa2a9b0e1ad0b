#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine
{
class Object;
}
class HospitalCameraController;

// Keeps screen-space elements (a floor's upgrade button and lock label) beside points of the
// building as the hospital camera sees them, and shows their canvas exactly while the hospital
// camera runs. On an always-active object: the canvas it switches is not its own.
class FloorLabels : public engine::Component
{
public:
  struct Label
  {
    engine::Ref<engine::Object> anchor;  // in the world
    engine::Ref<engine::Object> element; // on the overlay canvas
  };

  // Designer-set.
  engine::Ref<HospitalCameraController> hospitalCamera;
  engine::Ref<engine::Object> canvas;
  std::vector<Label> labels;

  // Places every element now (the late step does it every frame).
  void Place();

protected:
  void LateUpdate() override { Place(); }
};
