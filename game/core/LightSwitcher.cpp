#include "game/core/LightSwitcher.h"

#include "engine/core/Object.h"
#include "game/core/GameplayController.h"

void LightSwitcher::Initialize()
{
  _connections.Clear();
  GameplayController* controller = gameplayController.Get();
  if (!controller)
    return;
  _connections += controller->OnGameplayStarted.Subscribe([this] { SetOperationRoom(true); });
  _connections += controller->OnGameplayFinished.Subscribe([this] { SetOperationRoom(false); });
}

void LightSwitcher::SetOperationRoom(bool operationRoom)
{
  if (auto* light = hospitalLight.Get())
    light->SetActive(!operationRoom);
  if (auto* light = operationRoomLight.Get())
    light->SetActive(operationRoom);
}
