#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/core/GameState.h"

namespace engine
{
class Object;
}
class Level;
struct Gameplay;

// What the sewing stage drives in either of its two ways of closing a wound (the needle drag or
// the staples): the lifecycle calls it forwards, and the four events it turns into base-stage
// operations (tool placement, progress, vibration, finish).
class SewSubStage : public engine::Component
{
public:
  // (tool, target world position, seconds)
  engine::Event<engine::Object&, engine::Vec3, float> OnPlaceTool;
  // The sub-stage's whole progress so far, a fraction.
  engine::Event<float> OnIncreaseProgress;
  engine::Event<HapticPattern> OnVibrationRequested;
  engine::Event<> OnFinishGameplayStage;

  virtual void InitializeForLevelStart(Level& level) = 0;
  // Must tolerate a gameplay without a wound (it then does nothing until the next one).
  virtual void InitializeForGameplayStart(const Gameplay& gameplay) = 0;
  virtual void OnStartGameplayStage(bool isCorrectRequiredStage) = 0;
  virtual void OnStopGameplayStage() = 0;
  // Once per frame, from the sewing stage's update.
  virtual void CustomUpdate(bool isActive, bool isCorrectRequiredStage) = 0;
};
