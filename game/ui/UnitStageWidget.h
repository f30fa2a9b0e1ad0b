#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The strip of unit stages on the menu panel. Placeholder until the unit-stage issue: it counts
// the calls the UI manager makes and never requests a gift; cells, floors, the fill animation
// and the progress counters come with that issue (which moves this class to game/hospital).
class UnitStageWidget : public engine::Component
{
public:
  engine::Event<> OnGiftRequested;

  void Initialize() { ++_initializeCount; }
  void NextStage() { ++_nextStageCount; }

  int InitializeCount() const { return _initializeCount; }
  int NextStageCount() const { return _nextStageCount; }

private:
  int _initializeCount = 0;
  int _nextStageCount = 0;
};
