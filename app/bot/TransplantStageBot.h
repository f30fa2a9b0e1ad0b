#pragma once

#include "app/bot/StageBot.h"

// A transplant has no tool: the player taps the patient. Taps the wound the camera looks at (the
// middle of the screen without one), or the nearest point beside it that no UI element covers,
// and taps again while the stage still runs.
class TransplantStageBot : public StageBot
{
public:
  int framesBetweenTaps = 30;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  int _wait = 0;
};
