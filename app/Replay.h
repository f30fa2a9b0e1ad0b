#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// `stitchworks autoplay --replay FILE`: plays a record (`--record`) back headless, frame for
// frame, with the seed, levels and ad switches it was recorded with, and prints the lines the
// recorded run printed for its state changes, stages and levels. A record made on other content
// is refused naming the files that differ (exit 2), as is a damaged one, naming file and line.
// The SDK runs as it was recorded (on or off). The SDK's answers are not in the record: a run
// whose SDK reached no service (no network, or --without-sdk) replays frame for frame; one that
// talked to services may not, as their answers come at other frames.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
