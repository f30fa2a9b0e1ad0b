/*
 * Answers static touch queries for the live handler's scene and tracks how far the first touch
 * moves between updates. Most queries go through CurrentInput and read the engine's touch list at
 * the moment of the call. DeltaMousePosition instead returns what the live handler's last Update
 * stored, so it changes once per update. Raycasts add a game camera, found at Awake or looked up
 * later, to turn the touch position into a physics ray.
 */
#include "game/core/InputHandler.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"

namespace
{
// Null when no handler is live; each caller tests for that before it reads a touch.
const engine::Input* CurrentInput()
{
  InputHandler* handler = InputHandler::Instance();
  return handler ? &handler->scene().System<engine::Input>() : nullptr;
}
} // namespace

void InputHandler::Awake()
{
  ClaimInstance();
  _gameCamera = scene().FindComponent<GameCamera>();
}

void InputHandler::OnDestroy()
{
  ReleaseInstance();
}

bool InputHandler::GetMouseButtonDown()
{
  const engine::Input* input = CurrentInput();
  return input && input->touchCount() > 0 && input->GetTouch(0).phase == engine::TouchPhase::Began;
}

bool InputHandler::GetMouseButton()
{
  const engine::Input* input = CurrentInput();
  return input && input->touchCount() > 0;
}

bool InputHandler::GetMouseButtonUp()
{
  const engine::Input* input = CurrentInput();
  return input && input->touchCount() == 1 && input->GetTouch(0).phase == engine::TouchPhase::Ended;
}

engine::Vec3 InputHandler::GetMousePosition()
{
  const engine::Input* input = CurrentInput();
  if (!input || input->touchCount() == 0)
    return engine::Vec3(0.0f);
  return engine::Vec3(input->GetTouch(0).position, 0.0f);
}

bool InputHandler::IsPointerOverScene()
{
  const engine::Input* input = CurrentInput();
  if (!input || input->touchCount() == 0)
    return false;
  const engine::Touch& touch = input->GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Ended)
    return false;
  // Not null here, because CurrentInput has already found a live handler.
  const InputHandler* handler = Instance();
  // The callback is tested before the call, since calling an empty std::function throws; unset, it
  // counts as not over the UI.
  return !(handler->isPointerOverUi && handler->isPointerOverUi(touch.fingerId));
}

engine::Vec2 InputHandler::DeltaMousePosition()
{
  const InputHandler* handler = Instance();
  return handler ? handler->_deltaMousePosition : engine::Vec2(0.0f);
}

GameCamera* InputHandler::CurrentGameCamera()
{
  // Covers a game camera that did not exist yet at Awake, or a reference that has since become
  // empty.
  if (!_gameCamera)
    _gameCamera = scene().FindComponent<GameCamera>();
  return _gameCamera.Get();
}

bool InputHandler::RaycastWithMousePosition(const engine::Vec3& offset,
                                            engine::RaycastHit& raycastHit, float distance,
                                            engine::LayerMask layerMask)
{
  InputHandler* handler = Instance();
  GameCamera* gameCamera = handler ? handler->CurrentGameCamera() : nullptr;
  const engine::Camera* camera = gameCamera ? gameCamera->Camera() : nullptr;
  if (!camera)
    return false;
  // Both screen axes scale by the height, so an offset means the same distance in x and y: on a
  // screen 2000 pixels high, 0.1 shifts the ray by 200 pixels either way.
  const engine::Vec3 screenPoint =
      GetMousePosition() + offset * static_cast<float>(camera->pixelHeight());
  return handler->scene().System<engine::Physics>().Raycast(camera->ScreenPointToRay(screenPoint),
                                                            raycastHit, distance, layerMask);
}

void InputHandler::Update()
{
  // A handler that has been replaced does no tracking, as the queries read the live one.
  if (Instance() != this)
    return;
  if (GetMouseButtonDown())
  {
    // Starts from the new touch's own position; otherwise the next delta would include the jump
    // from where the previous touch was lifted.
    _lastMousePosition = GetMousePosition();
    _deltaMousePosition = engine::Vec2(0.0f);
  }
  else if (GetMouseButton())
  {
    const engine::Vec3 position = GetMousePosition();
    // Must come before the stored position is overwritten: a move from x = 100 to x = 130 gives
    // 30, while the other order would give 0.
    _deltaMousePosition = engine::Vec2(position - _lastMousePosition);
    _lastMousePosition = position;
  }
  else
  {
    _deltaMousePosition = engine::Vec2(0.0f);
  }
}
