#include "game/ui/UIManager.h"

#include "game/core/GameData.h"
#include "game/core/GameManager.h"

void UIManager::Awake()
{
  if (GameManager* manager = gameManager.Get())
    _connections += manager->OnGameStateChanged.Subscribe(
        [this](GameState oldState, GameState newState)
        { GameManager_OnGameStateChanged(oldState, newState); });
}

void UIManager::GameManager_OnGameStateChanged(GameState, GameState newState)
{
  if (newState != GameState::Loading)
    return;
  const GameManager* manager = gameManager.Get();
  const GameData* data = manager ? manager->gameData.Get() : nullptr;
  _loadingDuration =
      data && data->isFirstSetRemoteValues ? kShortLoadingDuration : kLoadingDuration;
  if (_loading)
    StopRoutine(_loading);
  _loading = StartRoutine(WaitForLoading(_loadingDuration));
}

engine::Routine UIManager::WaitForLoading(float seconds)
{
  co_await engine::WaitForSeconds{seconds};
  _loading.Reset();
  if (GameManager* manager = gameManager.Get())
    manager->Initialize();
}
