/*
 * Turns the first touch's position into a physics ray from the main camera and reports what it
 * hits.
 */
#include "game/stages/StageRaycast.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/InputHandler.h"

bool RaycastWithMousePosition(engine::Scene& scene, const engine::Vec3& offset,
                              engine::RaycastHit& raycastHit, float distance,
                              engine::LayerMask layerMask)
{
  const engine::Camera* camera = engine::Camera::main(scene);
  if (!camera)
    return false;
  // Height scales x as well as y, so an offset of (0.1, 0.1) moves 100 pixels each way at a height
  // of 1000, whatever the width.
  const engine::Vec3 screenPoint =
      InputHandler::GetMousePosition() + offset * static_cast<float>(camera->pixelHeight());
  return scene.System<engine::Physics>().Raycast(camera->ScreenPointToRay(screenPoint), raycastHit,
                                                 distance, layerMask);
}
