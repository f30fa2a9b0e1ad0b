#pragma once

#include "app/CommandLine.h"
#include "content/GameSceneBuilder.h"

#include <ostream>

namespace app
{

// The game scene for a run of the game (autoplay or the window): content and data dirs and the
// seed from the options. When the content has problems, each is printed to `err` by file and
// field and the scene that comes back is not ok().
content::GameScene BuildGameForRun(const Options& options, std::ostream& err);

} // namespace app
