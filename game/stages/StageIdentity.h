#pragma once

#include "game/core/BaseGameplayStage.h"

// Stage-level values every stage has.
struct StageIdentity
{
  int stageId = 0;
  GameplayStageToolData toolData;
};
