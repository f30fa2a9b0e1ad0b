#pragma once

#include "app/bot/ToolChaseBot.h"

// Cleans an infection as a person would: the finger on the cleaner drags it to the nearest blob
// still on the skin, then to the next, until none is left.
class InfectionCleaningBot : public ToolChaseBot
{
protected:
  const engine::Object* PlacedTool(BaseGameplayStage& stage) const override;
  std::optional<engine::Vec3> NextTarget(BaseGameplayStage& stage,
                                         const engine::Vec3& tool) const override;
};
