#pragma once

#include "app/bot/StageBot.h"

// Gives the injection as a person would: once the syringe is on the wound, puts a finger beside
// it and drags in the direction the syringe is pushed (the hint shows it), a few pixels a frame;
// when a stroke runs out it lifts and strokes again, until the stage is over.
class InjectionBot : public StageBot
{
public:
  float pixelsPerFrame = 3.0f;
  int strokeFrames = 40;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  engine::Vec2 _from{0.0f};
  engine::Vec2 _at{0.0f};
  int _step = 0;
};
