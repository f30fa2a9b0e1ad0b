#include "game/core/LightSwitcher.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/GameplayFlow.h"

void LightSwitcher::Initialize()
{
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
  if (auto* light = hospitalLight.Get())
    light->SetActive(!operationRoom);
  if (auto* light = operationRoomLight.Get())
    light->SetActive(operationRoom);
}
