/*
 * Plays a level as a series of gameplays, each an ordered list of stages that the level names by
 * type. Awake registers the stage objects by type name and must run before StartGameplay, which
 * turns the level's names into stage lists but starts no stage. StartFirstStage does that, and it
 * is also expected after each OnGameplayChanged. From then on every accepted finish leads to the
 * next stage, to the next gameplay after a delay, or to the end of the level after a delay. One
 * index selects the gameplay, two move together through its stages, and another points into the
 * full list of stage objects.
 */
#include "game/flow/GameplayController.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/monetisation/AnalyticsManager.h"

#include <algorithm>

namespace
{
// Gives ActiveLevelGameplay something to refer to when no gameplay is active, so its callers never
// have to handle a missing one.
const Gameplay kNoGameplay{};
} // namespace

void GameplayController::Awake()
{
  // Clearing both first keeps a repeated call from subscribing twice, which would report each
  // finish twice.
  _stageTypeNameTable.clear();
  _stageConnections.Clear();
  for (const auto& ref : gameplayStages)
  {
    BaseGameplayStage* stage = ref.Get();
    if (!stage)
      continue;
    const std::string name = stage->TypeName();
    // emplace keeps the first stage of a type. The second is not subscribed to, so its finishes
    // never reach the controller.
    if (!_stageTypeNameTable.emplace(name, ref).second)
    {
      engine::Log::Error("GameplayController: a second stage object of type " + name +
                         " is ignored");
      continue;
    }
    _stageConnections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage& sender)
                                                          { Stage_OnStageFinished(sender); });
  }
}

void GameplayController::Initialize(engine::Ref<GameCamera> gameCamera,
                                    engine::Ref<GameData> gameData)
{
  STITCHWORKS_ASSERT(gameData, "GameplayController: initialised without game data (the game "
                               "manager passes its own); played stages go uncounted");
  _gameData = gameData;
  // Drops the subscriptions of an earlier call, which would otherwise forward each vibration once
  // more.
  _vibrationConnections.Clear();
  for (const auto& ref : gameplayStages)
  {
    BaseGameplayStage* stage = ref.Get();
    if (!stage)
      continue;
    stage->Initialize(gameCamera, gameData);
    _vibrationConnections += stage->OnVibrationRequested.Subscribe(
        [this](HapticPattern pattern) { OnVibrationRequested.Invoke(pattern); });
  }
}

BaseGameplayStage* GameplayController::FindStage(const std::string& typeName) const
{
  auto it = _stageTypeNameTable.find(typeName);
  return it == _stageTypeNameTable.end() ? nullptr : it->second.Get();
}

int GameplayController::StageIndexOf(const BaseGameplayStage* stage) const
{
  // The type table is filled from this same list, so a stage found by name has an index here as
  // long as the list is unchanged.
  for (size_t k = 0; k < gameplayStages.size(); ++k)
    if (gameplayStages[k].Get() == stage)
      return static_cast<int>(k);
  return -1;
}

void GameplayController::StartGameplay(Level& level)
{
  // A delay left from the previous level would otherwise change or finish the gameplay of this
  // one.
  CancelPendingDelay();
  _currentStageIndex = 0;
  _activeLevelGameplayIndex = 0;
  _currentLevel = &level;
  _levelRequiredStageSet.clear();
  _gameplayStageIndexSet.clear();
  _levelRequiredGameplayStageIndexes.clear();

  const LevelData* data = level.GetLevelData();
  if (!data)
  {
    engine::Log::Error("GameplayController: level '" + level.object().name() +
                       "' has no level definition");
    // The stage lists stay empty and OnGameplayStarted is not raised, so a later StartFirstStage
    // finds nothing to start.
    return;
  }
  // A mismatch is only logged. A gameplay beyond the template's list is played with the empty one
  // from ActiveLevelGameplay.
  if (data->gameplayStages.size() != level.gameplays.size())
    engine::Log::Error("GameplayController: level " + std::to_string(data->ID) + " defines " +
                       std::to_string(data->gameplayStages.size()) +
                       " gameplays but its template has " + std::to_string(level.gameplays.size()));

  for (size_t g = 0; g < data->gameplayStages.size(); ++g)
  {
    // Every gameplay gets an entry, even if none of its stages is found, so that g keeps matching
    // the level's own gameplay index. A skipped name is left out of both lists, so one position is
    // valid in both.
    auto& stages = _levelRequiredStageSet.emplace_back();
    auto& indexes = _gameplayStageIndexSet.emplace_back();
    for (const auto& entry : data->gameplayStages[g].gameplayStageData)
    {
      BaseGameplayStage* stage = FindStage(entry.stageTypeName);
      if (!stage)
      {
        // A name with no registered stage is skipped, so the rest of the gameplay stays playable.
        engine::Log::Error("GameplayController: level " + std::to_string(data->ID) + " gameplay " +
                           std::to_string(g) + " names stage " + entry.stageTypeName +
                           ", which is not registered; skipped");
        continue;
      }
      const int k = StageIndexOf(stage);
      stages.emplace_back(stage);
      indexes.push_back(k);
      // A stage used in several gameplays is listed once and so initialised once per level: the
      // indexes {2, 5} and {5, 3} give {2, 5, 3}.
      if (std::find(_levelRequiredGameplayStageIndexes.begin(),
                    _levelRequiredGameplayStageIndexes.end(),
                    k) == _levelRequiredGameplayStageIndexes.end())
        _levelRequiredGameplayStageIndexes.push_back(k);
    }
  }

  const Gameplay& first = ActiveLevelGameplay();
  // This covers the stages needed only by later gameplays too. They begin with the first gameplay
  // here and are given their own in ChangeGameplay.
  for (int k : _levelRequiredGameplayStageIndexes)
  {
    if (BaseGameplayStage* stage = gameplayStages[static_cast<size_t>(k)].Get())
    {
      stage->InitializeForLevelStart(level);
      stage->BeginGameplay(first);
    }
  }
  OnGameplayStarted.Invoke();
}

void GameplayController::StartFirstStage()
{
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  // The cast turns a negative index into a huge one, so these two comparisons catch both ends of
  // the range.
  if (g >= _gameplayStageIndexSet.size() ||
      static_cast<size_t>(_currentStageIndex) >= _gameplayStageIndexSet[g].size())
  {
    engine::Log::Error("GameplayController: gameplay " + std::to_string(g) +
                       " has no stage to start; skipped");
    SkipEmptyGameplay();
    return;
  }
  // Translates the position within the gameplay into an index into gameplayStages: with the list
  // {2, 5, 3}, position 0 selects stage object 2.
  _activeGameplayStageIndex = _gameplayStageIndexSet[g][static_cast<size_t>(_currentStageIndex)];
  SelectGameplayStage(_activeGameplayStageIndex);
}

void GameplayController::ScheduleChangeGameplay()
{
  _currentStageIndex = 0;
  CancelPendingDelay();
  _pendingDelay = engine::Tween::DelayedCall(*this, kChangeGameplayDelay,
                                             [this]
                                             {
                                               // The handle is emptied before the work starts,
                                               // because handlers of the event raised there may
                                               // schedule or cancel a delay. Emptying it afterwards
                                               // could discard a newer one.
                                               _pendingDelay.Reset();
                                               ChangeGameplay();
                                             });
}

// With three gameplays, indexes 0 and 1 move on to the next gameplay and index 2 finishes the
// level. If the level has no gameplays at all, neither happens.
void GameplayController::SkipEmptyGameplay()
{
  // A gameplay none of whose stages the game has would wait forever: go on as if it was done.
  if (_activeLevelGameplayIndex < static_cast<int>(_gameplayStageIndexSet.size()) - 1)
    ScheduleChangeGameplay();
  else if (!_gameplayStageIndexSet.empty())
    FinishGameplay();
}

void GameplayController::SelectGameplayStage(int stageIndex)
{
  if (BaseGameplayStage* running = ActiveGameplayStage())
    running->StopGameplayStage();
  _activeGameplayStageIndex = stageIndex;
  BaseGameplayStage* active = ActiveGameplayStage();
  // Any stage can be selected, but only the one the level requires now is told that it is correct.
  // Finishes of the others are ignored in Stage_OnStageFinished.
  const bool isCorrectStage = active && active == LevelRequiredGameplayStage();
  if (active)
    active->StartGameplayStage(isCorrectStage);
}

void GameplayController::NextGameplayStage()
{
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  if (g >= _gameplayStageIndexSet.size() ||
      static_cast<size_t>(_currentStageIndex) >= _gameplayStageIndexSet[g].size())
    return;
  // Expects _currentStageIndex to be advanced and the previous stage to be stopped already, as
  // Stage_OnStageFinished does. The stage is correct by construction, since both position indexes
  // moved together.
  _activeGameplayStageIndex = _gameplayStageIndexSet[g][static_cast<size_t>(_currentStageIndex)];
  if (BaseGameplayStage* stage = ActiveGameplayStage())
    stage->StartGameplayStage(true);
}

void GameplayController::StopGameplay()
{
  // A restart during the wait after a gameplay or the level must not change or finish it later.
  CancelPendingDelay();
  if (BaseGameplayStage* stage = ActiveGameplayStage())
    stage->StopGameplayStage();
  // StartGameplay does not reset this index, so it is this line that lets the next level begin
  // with its first stage as the required one.
  _levelRequiredGameplayStageIndex = 0;
}

BaseGameplayStage* GameplayController::ActiveGameplayStage() const
{
  if (_activeGameplayStageIndex < 0 ||
      _activeGameplayStageIndex >= static_cast<int>(gameplayStages.size()))
    return nullptr;
  return gameplayStages[static_cast<size_t>(_activeGameplayStageIndex)].Get();
}

BaseGameplayStage* GameplayController::LevelRequiredGameplayStage() const
{
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  if (g >= _levelRequiredStageSet.size() || _levelRequiredGameplayStageIndex < 0 ||
      _levelRequiredGameplayStageIndex >= static_cast<int>(_levelRequiredStageSet[g].size()))
    return nullptr;
  return _levelRequiredStageSet[g][static_cast<size_t>(_levelRequiredGameplayStageIndex)].Get();
}

const Gameplay& GameplayController::ActiveLevelGameplay() const
{
  const Level* level = _currentLevel.Get();
  if (!level || _activeLevelGameplayIndex < 0 ||
      _activeLevelGameplayIndex >= static_cast<int>(level->gameplays.size()))
    return kNoGameplay;
  return level->gameplays[static_cast<size_t>(_activeLevelGameplayIndex)];
}

std::vector<int> GameplayController::ActiveLevelGameplayStageIndexes() const
{
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  return g < _gameplayStageIndexSet.size() ? _gameplayStageIndexSet[g] : std::vector<int>{};
}

std::vector<BaseGameplayStage*> GameplayController::ActiveLevelGameplayStages() const
{
  // Positions match the gameplay's stage order. An entry is null if its stage object no longer
  // exists, so callers must test each one.
  std::vector<BaseGameplayStage*> out;
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  if (g < _levelRequiredStageSet.size())
    for (const auto& stage : _levelRequiredStageSet[g])
      out.push_back(stage.Get());
  return out;
}

void GameplayController::Stage_OnStageFinished(BaseGameplayStage& sender)
{
  // Only the running stage that the level requires now advances the gameplay: a late finish
  // (a tween or a timer completing after the stage was stopped) or one from another stage would
  // skip a stage the player never played.
  if (&sender != ActiveGameplayStage() || !sender.IsActive() || !sender.IsCorrectRequriedStage() ||
      &sender != LevelRequiredGameplayStage())
  {
    engine::Log::Warning("GameplayController: " + sender.TypeName() +
                         " reported its finish while it is not the running, required stage; "
                         "ignored");
    return;
  }
  GameData* data = _gameData.Get();
  // Counted before the analytics event is sent, so the number reported includes this stage.
  if (data)
    Coins::Increment(data->playedStageCount);
  const BaseGameplayStage* active = ActiveGameplayStage();
  const float started = (active ? active : &sender)->StageStartTime();
  const Level* level = _currentLevel.Get();
  const LevelData* levelData = level ? level->GetLevelData() : nullptr;
  AnalyticsManager::Instance().SendLevelWinEvent(data ? data->playedStageCount : 0,
                                                 levelData ? levelData->ID : 0,
                                                 time().time() - started, sender.stageId);

  // This moves the required position but not the active index, so the lines below still find and
  // stop the stage that just finished. NextGameplayStage then makes the new one active.
  const Advance outcome = SetNextLevelRequiredGameplayStage();
  if (BaseGameplayStage* stage = ActiveGameplayStage())
    stage->StopGameplayStage();
  switch (outcome)
  {
  // The delay is already running, and ChangeGameplay carries on when it ends.
  case Advance::Pending:
    break;
  case Advance::LevelDone:
    FinishGameplay();
    break;
  case Advance::NextStage:
    // The next stage is started before the ad is requested, so whoever handles the request finds
    // it already active.
    NextGameplayStage();
    OnInterstitialRequested.Invoke(InterstitialPosition::EndOfStages);
    break;
  }
}

GameplayController::Advance GameplayController::SetNextLevelRequiredGameplayStage()
{
  const size_t g = static_cast<size_t>(_activeLevelGameplayIndex);
  const int stageCount =
      g < _levelRequiredStageSet.size() ? static_cast<int>(_levelRequiredStageSet[g].size()) : 0;
  // With three stages, positions 0 and 1 advance and position 2 falls through to the gameplay
  // test. There, the first of two gameplays schedules a change and the second reports the level as
  // done.
  if (_levelRequiredGameplayStageIndex < stageCount - 1)
  {
    _levelRequiredGameplayStageIndex += 1;
    _currentStageIndex += 1;
    return Advance::NextStage;
  }
  if (_activeLevelGameplayIndex < static_cast<int>(_levelRequiredStageSet.size()) - 1)
  {
    ScheduleChangeGameplay();
    return Advance::Pending;
  }
  return Advance::LevelDone;
}

void GameplayController::ChangeGameplay()
{
  _levelRequiredGameplayStageIndex = 0;
  // The index has to move before ActiveLevelGameplay is read, or the stages would begin with the
  // old gameplay again.
  _activeLevelGameplayIndex += 1;
  const Gameplay& gameplay = ActiveLevelGameplay();
  for (int k : _levelRequiredGameplayStageIndexes)
    if (BaseGameplayStage* stage = gameplayStages[static_cast<size_t>(k)].Get())
      stage->BeginGameplay(gameplay);
  // Raised last, as the handler moves the camera to the new gameplay and then has its first stage
  // started. No stage runs until then.
  OnGameplayChanged.Invoke();
}

void GameplayController::FinishGameplay()
{
  CancelPendingDelay();
  _pendingDelay = engine::Tween::DelayedCall(*this, kFinishGameplayDelay,
                                             [this]
                                             {
                                               _pendingDelay.Reset();
                                               // Stopping first means that handlers find the last
                                               // stage stopped and the required position back at 0,
                                               // ready for another level.
                                               StopGameplay();
                                               OnGameplayFinished.Invoke();
                                             });
}

void GameplayController::CancelPendingDelay()
{
  // Both places that start a delay call this first, so at most one is pending at a time.
  _pendingDelay.Kill(false);
  _pendingDelay.Reset();
}
