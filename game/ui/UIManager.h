#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameState.h"

class GameManager;

// The panel manager. Placeholder until the UI issue: it runs the loading wait (3 s of scaled game
// time when remote values were applied in an earlier run, else 5 s) and then calls
// GameManager::Initialize; panels, fades and coin claims come later.
class UIManager : public engine::Component
{
public:
  engine::Ref<GameManager> gameManager;

  static constexpr float kShortLoadingDuration = 3.0f;
  static constexpr float kLoadingDuration = 5.0f;

  // The wait chosen at the last Loading state.
  float LoadingDuration() const { return _loadingDuration; }
  bool IsLoading() const { return static_cast<bool>(_loading); }

protected:
  void Awake() override;

private:
  void GameManager_OnGameStateChanged(GameState oldState, GameState newState);
  engine::Routine WaitForLoading(float seconds);

  float _loadingDuration = kLoadingDuration;
  engine::RoutineHandle _loading;
  engine::Connections _connections;
};
