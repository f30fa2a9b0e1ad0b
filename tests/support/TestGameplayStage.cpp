/*
 * Counts the calls a stage receives and finishes it, on demand or once enough scaled time has
 * passed, through the one guarded path in Complete().
 */
#include "support/TestGameplayStage.h"

#include "engine/core/Scene.h"

std::string TestGameplayStage::TypeName() const
{
  return standInFor.empty() ? BaseGameplayStage::TypeName() : standInFor;
}

void TestGameplayStage::InitializeForLevelStart(Level&)
{
  ++_levelStarts;
}

void TestGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  ++_gameplayStarts;
  _lastGameplay = gameplay;
}

void TestGameplayStage::OnStartGameplayStage()
{
  ++_starts;
  _elapsed = 0.0f;
  _finished = false;
  SetIsPlaced(true);
}

void TestGameplayStage::OnStopGameplayStage()
{
  ++_stops;
}

bool TestGameplayStage::Complete()
{
  // `_finished` is set before FinishGameplayStage(), so a nested or repeated call returns false.
  if (!IsActive() || !IsCorrectRequriedStage() || _finished)
    return false;
  _finished = true;
  FinishGameplayStage();
  return true;
}

void TestGameplayStage::Update()
{
  if (!IsActive() || !IsPlaced() || _finished || finishAfterSeconds < 0.0f)
    return;
  _elapsed += time().deltaTime();
  // A delay of 0 completes on the first update, so the division below never has a zero divisor.
  if (_elapsed >= finishAfterSeconds)
    Complete();
  else
    IncreaseProgress(_elapsed / finishAfterSeconds);
}
