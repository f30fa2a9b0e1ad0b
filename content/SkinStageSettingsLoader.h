#pragma once

#include "content/ContentLoader.h"
#include "game/stages/SkinStageSettings.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace content
{

// Reads the tuning of the skin stages under `contentDir`/stages into `out`:
//   ShaveGameplayStage.json    ShaveSettings
//   InfectionCleaning.json     InfectionCleaningSettings
//   Injection.json             InjectionSettings
// Layer masks are arrays of names of `layers` (layers.json, read before). Every problem is added
// to `errors` (file relative to the content dir, field path); `out` keeps its defaults where a
// value was missing or bad. Never throws.
void ReadSkinStageSettings(const std::filesystem::path& contentDir,
                           const std::map<std::string, int>& layers, SkinStageSettings& out,
                           std::vector<ContentError>& errors);

} // namespace content
