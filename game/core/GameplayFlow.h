#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameState.h"

#include <vector>

class Level;

// What the parts of the game below the flow may know of the controller that runs a level's
// stages: the stages it holds, which of them the level uses and which runs, the events of a
// level's gameplay, and the choice of a stage from the tool bar. The gameplay controller in
// game/flow implements it.
class GameplayFlow : public engine::Component
{
public:
  // Designer-set: one object per stage class; the position here is the stage index.
  std::vector<engine::Ref<BaseGameplayStage>> gameplayStages;

  engine::Event<> OnGameplayStarted;
  engine::Event<> OnGameplayChanged;
  engine::Event<> OnGameplayFinished;
  engine::Event<HapticPattern> OnVibrationRequested;
  engine::Event<InterstitialPosition> OnInterstitialRequested;

  // Stops the running stage and starts the one at `stageIndex`; an index outside the array only
  // stops the running stage.
  virtual void SelectGameplayStage(int stageIndex) = 0;

  virtual BaseGameplayStage* ActiveGameplayStage() const = 0;
  // The stages of the active gameplay, in their order.
  virtual std::vector<BaseGameplayStage*> ActiveLevelGameplayStages() const = 0;
  virtual std::vector<int> ActiveLevelGameplayStageIndexes() const = 0;
  // The stage indexes the whole level uses, in their order.
  virtual const std::vector<int>& LevelRequiredGameplayStageIndexes() const = 0;
  virtual int ActiveGameplayStageIndex() const = 0;
  virtual Level* CurrentLevel() const = 0;
};
