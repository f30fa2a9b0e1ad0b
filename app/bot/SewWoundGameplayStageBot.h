#pragma once

#include "app/bot/StageBot.h"

// Closes a wound in whichever way the stage offers. With the needle out: waits until the yarn
// lies along the wound, then pulls the needle on, away from the wound, in strokes from the needle
// until the stage is done. Without a needle: waits for the wound to settle, then staples the
// most open fragment straight across, just beyond its edges, and goes on while the stage runs;
// a staple that does not take is tried again a little longer or shorter.
class SewWoundGameplayStageBot : public StageBot
{
public:
  int strokeFrames = 30;
  int stapleFrames = 6;
  int settleFrames = 18;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  enum class Phase
  {
    Look,
    Stroke,
    Settle,
  };
  void Needle(const StageBotContext& context);
  void Staple(const StageBotContext& context);
  bool StartStaple(const StageBotContext& context);

  Phase _phase = Phase::Look;
  engine::Vec3 _from{0.0f};
  engine::Vec3 _to{0.0f};
  engine::Vec2 _shift{0.0f}; // onto the screen (ShiftOntoTheScreen)
  int _step = 0;
  int _steps = 0;
  int _wait = 0;
  // Staples: what the last one aimed at, and how it went.
  int _fragment = -1;
  float _weightBefore = 0.0f;
  int _attempt = 0;
};
