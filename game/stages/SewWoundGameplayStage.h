#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameData.h"

class AutoSewWithSpline;
class SewSubStage;
class StapleTypeStitch;

// Closing an open wound. Two ways exist, and the game data's sewWoundType (read once, at
// Initialize) picks one: the needle drag (AutoSewWithSpline) or the staples
// (StapleTypeStitch). A level that names its own way (Level::sewWoundType) is sewn that way; the
// next level without one goes back to the game data's. The stage forwards its lifecycle and its
// per-frame update to the chosen sub-stage and turns that sub-stage's events into the base-stage
// operations.
class SewWoundGameplayStage : public BaseGameplayStage
{
public:
  // Designer-set.
  engine::Ref<AutoSewWithSpline> autoSewWithSpline;

  engine::Object* HintObject() const override;
  engine::Ref<StapleTypeStitch> stapleTypeStitch;

  void Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData) override;
  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  // The way in use: the current level's own, else the game data's.
  SewWoundType GetSewWoundType() const { return _sewWoundType; }
  // The sub-stage in use; null before Initialize or when it is not set.
  SewSubStage* ActiveSubStage() const;

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  // Makes `type` the way in use and listens to that sub-stage only.
  void UseSewWoundType(SewWoundType type);
  void SubStage_OnPlaceTool(engine::Object& tool, const engine::Vec3& target, float duration);
  void SubStage_OnIncreaseProgress(float progress);
  void SubStage_OnVibrationRequested(HapticPattern hapticType);
  void SubStage_OnFinishGameplayStage();

  SewWoundType _sewWoundType = SewWoundType::AutoSewWithSpline;
  // The game data's way, read at Initialize.
  SewWoundType _gameDataSewWoundType = SewWoundType::AutoSewWithSpline;
  // Finished since the last start: a sub-stage may report its end more than once.
  bool _isFinished = false;
  engine::Connections _subStageConnections;
  // The stage's own tool, the needle, as set before the first Initialize.
  GameplayStageToolData _needleToolData;
  bool _needleToolDataKept = false;
};
