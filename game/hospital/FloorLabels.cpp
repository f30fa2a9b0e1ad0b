/*
 * Projects each world anchor through the hospital camera and moves its overlay element to that
 * pixel, after switching the canvas to match whether the camera object is active.
 */
#include "game/hospital/FloorLabels.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/hospital/HospitalCameraController.h"

void FloorLabels::Place()
{
  const HospitalCameraController* controller = hospitalCamera.Get();
  const bool running = controller && controller->object().activeInHierarchy();
  // Switches only on a change, and before the early return, so the canvas is also hidden when the
  // camera stops.
  if (engine::Object* o = canvas.Get(); o && o->activeSelf() != running)
    o->SetActive(running);
  const engine::Camera* camera = controller ? controller->HospitalCamera() : nullptr;
  if (!running || !camera)
    return;
  for (const Label& label : labels)
  {
    const engine::Object* anchor = label.anchor.Get();
    engine::Object* element = label.element.Get();
    if (!anchor || !element)
      continue;
    // Depth is dropped below; only the pixel position matters on an overlay.
    const engine::Vec3 screen = camera->WorldToScreenPoint(anchor->transform().position());
    // Overlay canvases take screen pixels as world units.
    element->transform().SetPosition(engine::Vec3(screen.x, screen.y, 0.0f));
  }
}
