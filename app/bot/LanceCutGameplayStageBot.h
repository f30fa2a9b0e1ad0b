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

  void Frame(const StageBotContext& context) override;
};
