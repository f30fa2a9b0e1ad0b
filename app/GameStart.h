#pragma once

#include "app/CommandLine.h"
#include "content/GameSceneBuilder.h"

#include <optional>
#include <ostream>

namespace app
{

// The game scene for a run of the game (autoplay or the window): content and data dirs and the
// seed from the options. When the content has problems, each is printed to `err` by file and
// field and the scene that comes back is not ok().
content::GameScene BuildGameForRun(const Options& options, std::ostream& err);

// The SDK settings of a run: the --settings file (else the one shipped with the content) with the
// --ad switches over it; empty settings when the content ships none. Nothing, with the file and
// field named on `err`, when the file does not read: the run is refused (exit 2).
std::optional<content::SdkSettings> LoadSdkSettingsForRun(const Options& options,
                                                          std::ostream& err);

} // namespace app
