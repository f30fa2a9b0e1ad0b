#pragma once

#include "game/core/BaseGameplayStage.h"
#include "game/core/Level.h"

// A stage a level can name that has no surgery of its own: it places no tool and reports no
// progress while it works. So that a level naming it can still be finished, it finishes when
// the player taps the patient (a touch that goes down and lifts with no UI element under the
// finger) while it is the stage the level requires; with `finishOnTap` off it stays active
// until the controller stops it.
class TransplantStage : public BaseGameplayStage
{
public:
  bool finishOnTap = true;
  // What is to be tapped: the donor organ (a scene root, hidden), shown lying in the gameplay's
  // wound while the stage runs as the required one and hidden at the stop.
  engine::Ref<engine::Object> organ;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  bool IsFirstFingerOverUI() const;

  engine::Ref<Wound> _wound;
  bool _tapStarted = false;
  bool _finished = false;
};
