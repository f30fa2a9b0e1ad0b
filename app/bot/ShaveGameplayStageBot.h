#pragma once

#include "app/bot/ToolChaseBot.h"

// Shaves as a person would: the finger on the shaver steers it to the nearest hair of the shave
// area still standing, and on, until none is left.
class ShaveGameplayStageBot : public ToolChaseBot
{
protected:
  const engine::Object* PlacedTool(BaseGameplayStage& stage) const override;
  std::optional<engine::Vec3> NextTarget(BaseGameplayStage& stage,
                                         const engine::Vec3& tool) const override;
};
