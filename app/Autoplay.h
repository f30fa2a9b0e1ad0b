#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// `stitchworks autoplay`: builds the game from the content and the data dir, then plays
// `options.levels` levels headless as a player would. Prints one line per state change and per
// finished stage and a summary line per level. Exit 0 when every level finished (with 0 levels:
// when the start-up reached the menu), 1 naming the level and stage that did not finish within
// the frame budget, or the content problems that stopped the start.
int RunAutoplay(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
