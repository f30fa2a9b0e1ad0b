#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine
{
class Scene;
}

// Casts the physics ray from the scene's main camera (Camera::main) through the first touch's
// screen position (InputHandler::GetMousePosition) plus `offset` x the screen height in pixels,
// at most `distance` long, against `layerMask`. False without a camera or a hit. With no touch
// the ray goes through the screen's origin, as the input layer's position then reads zero.
//
// Stand-in for InputHandler::RaycastWithMousePosition until the input layer has a camera to cast
// from; the stages call only this, so moving them is a one-line change here.
bool RaycastWithMousePosition(engine::Scene& scene, const engine::Vec3& offset,
                              engine::RaycastHit& raycastHit, float distance,
                              engine::LayerMask layerMask);
