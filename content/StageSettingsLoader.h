#pragma once

#include "content/ContentLoader.h"
#include "content/StageSettings.h"

#include <filesystem>
#include <vector>

namespace content
{

// Reads the stage tuning under `contentDir`/stages into `out`:
//   layers.json        layer names -> object layer numbers (0 to 31)
//   <TypeName>.json    the settings of each registered stage type that has some (see
//                      StageRegistry.h), read after the layers
// Layer masks are written as arrays of layer names from layers.json. Every problem is added to
// `errors` (file relative to the content dir, field path); `out` keeps its defaults where a value
// was missing or bad. Never throws.
void ReadStageSettings(const std::filesystem::path& contentDir, StageSettings& out,
                       std::vector<ContentError>& errors);

} // namespace content
