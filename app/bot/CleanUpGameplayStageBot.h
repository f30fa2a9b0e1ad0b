#pragma once

#include "app/bot/StageBot.h"

#include <vector>

// Wipes the dirt with the cotton: once the cotton has arrived, rubs back and forth along the
// dirt, row after row across it, a little less than a cotton's width apart, with the finger
// moving faster than a still finger (more than 5 pixels a frame) so that every frame rubs. The
// finger is held off the point by the stage's cleaner offset, as a player keeps the cotton in
// sight above the finger. While the stage still runs after a pass, the next pass rubs between
// the rows of the last.
class CleanUpGameplayStageBot : public StageBot
{
public:
  // World units the finger moves per frame, at least.
  float fingerStep = 0.005f;
  // Pixels the finger moves per frame, at least.
  float minPixelsPerFrame = 8.0f;
  int pauseFrames = 10;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  void PlanPass(const StageBotContext& context);

  std::vector<engine::Vec3> _path; // world points, one per frame
  size_t _next = 0;
  int _pass = 0;
  int _wait = 0;
};
