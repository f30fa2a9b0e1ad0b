#pragma once

#include "game/core/BaseGameplayStage.h"
#include "game/core/Level.h"

#include <string>

// A stage with no surgery of its own, for tests and benchmarks. It can stand in for any stage class
// by taking its type name (`standInFor`), places no tool, and finishes either when Complete() is
// called or after `finishAfterSeconds` of scaled time while active (reporting progress on the way).
// Like every stage it finishes only while it is the stage the level requires.
class TestGameplayStage : public BaseGameplayStage
{
public:
  std::string standInFor;
  float finishAfterSeconds = -1.0f; // negative: only Complete() finishes it

  std::string TypeName() const override;
  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;
  // Finishes the stage now if it is running and required; false otherwise.
  bool Complete();
  void RequestVibration(HapticPattern pattern) { Vibrate(pattern); }

  int LevelStarts() const { return _levelStarts; }
  int GameplayStarts() const { return _gameplayStarts; }
  int Starts() const { return _starts; }
  int Stops() const { return _stops; }
  // A copy of the gameplay record of the last InitializeForGameplayStart.
  const Gameplay& LastGameplay() const { return _lastGameplay; }

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  float _elapsed = 0.0f;
  bool _finished = false;
  int _levelStarts = 0;
  int _gameplayStarts = 0;
  int _starts = 0;
  int _stops = 0;
  Gameplay _lastGameplay;
};
