#pragma once

#include "app/bot/StageBot.h"

// Plays a bone stage (BoneSwap or BoneRepair) as a player would: once the camera has arrived
// and the tray stands still, drags each broken piece from the body onto the visible part of the
// tray, one beside the other; when the tray has come back with them clean, drags each back onto
// the body over the place of its clean counterpart. A drag that did not take is simply tried
// again.
class BoneStageBot : public StageBot
{
public:
  // Frames a drag takes from press to the drop point, and frames to hold there before lifting.
  int dragFrames = 20;
  int holdFrames = 3;
  // Frames to wait after a lift before the next drag.
  int settleFrames = 4;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  // The next drag (world points); false when there is nothing to drag now.
  bool PlanDrag(const StageBotContext& context, engine::Vec3& from, engine::Vec3& to) const;

  // Pieces dropped towards the tray so far: each goes to the next spot on it.
  int _trayDrops = 0;
};
