#pragma once

#include "content/ContentLoader.h"
#include "game/stages/StageSettings.h"

#include <filesystem>
#include <vector>

namespace content
{

// Reads the stage tuning under `contentDir`/stages into `out`:
//   layers.json                    layer names -> object layer numbers (0 to 31)
//   LanceCutGameplayStage.json     LanceCutSettings
//   SewWoundGameplayStage.json     the stage's id and tool, "autoSewWithSpline" and
//                                  "stapleTypeStitch"
//   BoneSwap.json, BoneRepair.json BoneStageSettings
// Layer masks are written as arrays of layer names from layers.json. Every problem is added to
// `errors` (file relative to the content dir, field path); `out` keeps its defaults where a value
// was missing or bad. Never throws.
void ReadStageSettings(const std::filesystem::path& contentDir, StageSettings& out,
                       std::vector<ContentError>& errors);

} // namespace content
