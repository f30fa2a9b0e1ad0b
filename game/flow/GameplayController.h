#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameState.h"
#include "game/core/GameplayFlow.h"

#include <map>
#include <string>
#include <vector>

class GameCamera;
class GameData;
class Level;
struct Gameplay;

// Runs the stages of the active level: maps the level's stage type names to the scene's stage
// objects, starts and stops them, moves from stage to stage and from gameplay to gameplay, and
// announces the start, the change of gameplay and the end of the level (the events and the
// designer-set stages are the GameplayFlow's, which is all the UI and the lights know of it).
class GameplayController : public GameplayFlow
{
public:
  // Real-time delays between the last stage of a gameplay and the change of gameplay, and
  // between the last stage of the level and OnGameplayFinished.
  static constexpr float kChangeGameplayDelay = 0.25f;
  static constexpr float kFinishGameplayDelay = 1.0f;

  void Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData);
  // Prepares the level: resolves its stages and initialises those it uses. Starts no stage.
  void StartGameplay(Level& level);
  // Starts the active gameplay's first stage (when the camera reached the wound); a gameplay left
  // without any (its stages are all of types the game does not have) is skipped.
  void StartFirstStage();
  void SelectGameplayStage(int stageIndex) override;
  void NextGameplayStage();
  void StopGameplay();

  BaseGameplayStage* ActiveGameplayStage() const override;
  BaseGameplayStage* LevelRequiredGameplayStage() const;
  // The active gameplay of the current level; an empty record when there is none.
  const Gameplay& ActiveLevelGameplay() const;
  std::vector<int> ActiveLevelGameplayStageIndexes() const override;
  std::vector<BaseGameplayStage*> ActiveLevelGameplayStages() const override;
  const std::vector<int>& LevelRequiredGameplayStageIndexes() const override
  {
    return _levelRequiredGameplayStageIndexes;
  }
  int ActiveGameplayStageIndex() const override { return _activeGameplayStageIndex; }
  int LevelRequiredGameplayStageIndex() const { return _levelRequiredGameplayStageIndex; }
  int ActiveLevelGameplayIndex() const { return _activeLevelGameplayIndex; }
  int CurrentStageIndex() const { return _currentStageIndex; }
  Level* CurrentLevel() const override { return _currentLevel.Get(); }
  // The stage registered under a type name, or null.
  BaseGameplayStage* FindStage(const std::string& typeName) const;

protected:
  void Awake() override;

private:
  enum class Advance
  {
    NextStage,
    Pending,
    LevelDone,
  };
  void Stage_OnStageFinished(BaseGameplayStage& sender);
  Advance SetNextLevelRequiredGameplayStage();
  void ChangeGameplay();
  // The next gameplay begins after the gameplay-change delay (real time).
  void ScheduleChangeGameplay();
  void SkipEmptyGameplay();
  void FinishGameplay();
  void CancelPendingDelay();
  int StageIndexOf(const BaseGameplayStage* stage) const;

  std::map<std::string, engine::Ref<BaseGameplayStage>> _stageTypeNameTable;
  engine::Ref<Level> _currentLevel;
  std::vector<std::vector<engine::Ref<BaseGameplayStage>>> _levelRequiredStageSet;
  std::vector<std::vector<int>> _gameplayStageIndexSet;
  std::vector<int> _levelRequiredGameplayStageIndexes;
  int _activeLevelGameplayIndex = 0;
  int _currentStageIndex = 0;
  int _levelRequiredGameplayStageIndex = 0;
  int _activeGameplayStageIndex = 0;
  engine::Ref<GameData> _gameData;
  engine::Connections _stageConnections;
  engine::Connections _vibrationConnections;
  engine::Tween _pendingDelay;
};
