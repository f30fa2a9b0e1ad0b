/*
 * Answers mouse-style questions from the scene's touch input. Most queries go through FirstTouch,
 * which looks the input system up on every call, so a scene without one behaves like a scene with
 * no finger down. The ray cast joins the touch position to the main camera and leaves the hit test
 * to the physics system.
 */
#include "game/stages/StageInput.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

const engine::Touch* StageInput::FirstTouch() const
{
  const engine::Input* input = _scene->FindSystem<engine::Input>();
  if (!input || input->touchCount() == 0)
    return nullptr;
  return &input->GetTouch(0);
}

bool StageInput::GetMouseButtonDown() const
{
  const engine::Touch* touch = FirstTouch();
  return touch && touch->phase == engine::TouchPhase::Began;
}

bool StageInput::GetMouseButton() const
{
  return FirstTouch() != nullptr;
}

bool StageInput::GetMouseButtonUp() const
{
  const engine::Input* input = _scene->FindSystem<engine::Input>();
  // With two fingers down, lifting one is no release, because the count is still 2 in that frame.
  return input && input->touchCount() == 1 && input->GetTouch(0).phase == engine::TouchPhase::Ended;
}

engine::Vec3 StageInput::GetMousePosition() const
{
  const engine::Touch* touch = FirstTouch();
  return touch ? engine::Vec3(touch->position, 0.0f) : engine::Vec3(0.0f);
}

bool StageInput::IsPointerOverScene() const
{
  const engine::Touch* touch = FirstTouch();
  // The first and last frames of a touch are ruled out before the UI callback is asked.
  if (!touch || touch->phase == engine::TouchPhase::Began ||
      touch->phase == engine::TouchPhase::Ended)
    return false;
  return !(isPointerOverUI && isPointerOverUI(touch->fingerId));
}

engine::Camera* StageInput::GameCamera() const
{
  return engine::Camera::main(*_scene);
}

bool StageInput::RaycastWithMousePosition(const engine::Vec3& offset,
                                          engine::RaycastHit& raycastHit, float distance,
                                          engine::LayerMask layerMask) const
{
  const engine::Camera* camera = GameCamera();
  if (!camera)
    return false;
  // The offset is a fraction of the screen height on both axes: 0.1 on a screen 2000 pixels high
  // shifts the ray by 200 pixels. Without a touch the ray still goes out, from the origin plus
  // this shift.
  const engine::Vec3 screenPoint =
      GetMousePosition() + offset * static_cast<float>(camera->pixelHeight());
  return _scene->System<engine::Physics>().Raycast(camera->ScreenPointToRay(screenPoint),
                                                   raycastHit, distance, layerMask);
}
