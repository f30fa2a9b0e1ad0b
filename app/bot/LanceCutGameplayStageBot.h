#pragma once

#include "app/bot/StageBot.h"

// Cuts a wound with the lance: once the lance has arrived at one end of the wound, drags from it
// towards the other end at a pace the lance can follow joint by joint, holds until the lance has
// caught up, lifts, and waits for the fragments to open. While the stage still runs after that,
// it cuts again from wherever the lance rests towards the end farther from it.
class LanceCutGameplayStageBot : public StageBot
{
public:
  // World units the finger moves along the wound per frame.
  float fingerStep = 0.003f;
  int holdFrames = 40;
  int settleFrames = 50;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  enum class Phase
  {
    WaitForLance,
    Drag,
    Hold,
    Settle,
  };
  Phase _phase = Phase::WaitForLance;
  engine::Vec3 _from{0.0f};
  engine::Vec3 _to{0.0f};
  int _step = 0;
  int _steps = 0;
  int _wait = 0;
};
