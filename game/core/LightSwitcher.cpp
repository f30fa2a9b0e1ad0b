/*
 * Turns the gameplay controller's start and finish events into one switch that keeps two light
 * objects in opposite states. The controller must be set before Initialize, which subscribes to
 * both events. No light is touched until one of them fires.
 */
#include "game/core/LightSwitcher.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/GameplayFlow.h"

#include <string>

void LightSwitcher::Initialize()
{
  // Dropping the old connections first keeps a repeated call from running the handlers twice per
  // event.
  _connections.Clear();
  GameplayFlow* controller = gameplayController.Get();
  if (!STITCHWORKS_ASSERT(controller,
                          "LightSwitcher: no gameplay controller; the lights stay as they are"))
    return;
  _connections +=
      controller->OnGameplayStarted.Subscribe([this] { GameplayController_OnGameplayStarted(); });
  _connections +=
      controller->OnGameplayFinished.Subscribe([this] { GameplayController_OnGameplayFinished(); });
}

bool LightSwitcher::IsOperationRoomLit() const
{
  const engine::Object* light = operationRoomLight.Get();
  return light && light->activeSelf();
}

void LightSwitcher::GameplayController_OnGameplayStarted()
{
  SetOperationRoom(true);
}

void LightSwitcher::GameplayController_OnGameplayFinished()
{
  SetOperationRoom(false);
}

void LightSwitcher::SetOperationRoom(bool operationRoom)
{
  // Each light is checked by itself, so an unset one does not keep the other from switching.
  const auto set = [](const engine::Ref<engine::Object>& ref, bool on, const char* name)
  {
    if (engine::Object* light = ref.Get();
        STITCHWORKS_ASSERT(light, std::string("LightSwitcher: ") + name +
                                      " is not set (the scene build wires it)"))
      light->SetActive(on);
  };
  set(hospitalLight, !operationRoom, "hospitalLight");
  set(operationRoomLight, operationRoom, "operationRoomLight");
}
