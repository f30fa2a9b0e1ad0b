#pragma once

#include "content/GameSceneBuilder.h"
#include "support/TestGameplayStage.h"

#include <vector>

namespace testsupport
{

// Game-scene settings whose stages are all TestGameplayStages, one per stage type name the levels
// give, each finishing after `finishAfterSeconds` of scaled time while active (negative: never by
// itself), so that levels are played without touches.
content::GameSceneSettings StandInStageSettings(float finishAfterSeconds = 1.0f);

// The stand-in stages of a game built with those settings, in stage order.
std::vector<TestGameplayStage*> StandInStages(const content::GameScene& game);

} // namespace testsupport
