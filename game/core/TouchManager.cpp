/*
 * Follows the first touch and turns its phases into one _touch record, which is passed to the
 * began, moved and ended events. Update sets the phase before it raises an event, so listeners see
 * the new one; further fingers are ignored.
 */
#include "game/core/TouchManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/core/GameCamera.h"

namespace Utilities
{
void TouchManager::Awake()
{
  ClaimInstance();
}

void TouchManager::OnDestroy()
{
  ReleaseInstance();
}

void TouchManager::ResetPositionData()
{
  // The current point becomes the start of the gesture, so distance and time count afresh without
  // lifting the finger.
  _touch.TouchTime = 0.0f;
  _touch.FirstScreenPosition = _touch.ScreenPosition;
  _touch.FirstWorldPosition = _touch.WorldPosition;
}

engine::Vec2 TouchManager::ScreenToWorld(const engine::Vec2& screen) const
{
  if (const GameCamera* camera = touchEventCamera.Get())
  {
    const engine::Vec3 world = camera->ScreenToWorldPoint(engine::Vec3(screen, 0.0f));
    return {world.x, world.y};
  }
  return screen;
}

void TouchManager::Update()
{
  const engine::Input& input = scene().System<engine::Input>();
  _touch.ScreenHeight = static_cast<float>(scene().System<engine::Screen>().height());
  if (input.touchCount() == 0)
  {
    _touch.Phase = TouchPhase::NotActive;
    return;
  }
  const engine::Touch& touch = input.GetTouch(0);
  const engine::Vec2 s = touch.position;
  const engine::Vec2 w = ScreenToWorld(s);
  switch (touch.phase)
  {
  case engine::TouchPhase::Began:
    _touch.FirstScreenPosition = _touch.ScreenPosition = s;
    _touch.FirstWorldPosition = _touch.WorldPosition = w;
    _touch.Phase = TouchPhase::Started;
    _touch.TouchTime = 0.0f;
    onTouchBegan.Invoke(_touch);
    break;
  case engine::TouchPhase::Moved:
  case engine::TouchPhase::Stationary:
    _touch.Phase = TouchPhase::Moved;
    // Deltas are taken before the positions are overwritten: x from 100 to 130 gives 30. A still
    // finger also comes here, with a zero screen delta, and its touch time keeps growing.
    _touch.DeltaScreenPosition = s - _touch.ScreenPosition;
    _touch.DeltaWorldPosition = w - _touch.WorldPosition;
    _touch.ScreenPosition = s;
    _touch.WorldPosition = w;
    _touch.TouchTime += time().deltaTime();
    onTouchMoved.Invoke(_touch);
    break;
  case engine::TouchPhase::Ended:
  case engine::TouchPhase::Canceled:
    // The positions are left as the last began or moved frame set them, and the listeners receive
    // those.
    _touch.Phase = TouchPhase::Ended;
    onTouchEnded.Invoke(_touch);
    break;
  }
}

} // namespace Utilities
