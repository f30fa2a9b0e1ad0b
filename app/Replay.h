#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// `stitchworks autoplay --replay FILE`: plays a record (`--record`) back headless, frame for
// frame, with the seed, levels and ad switches it was recorded with, and prints the lines the
// recorded run printed for its state changes, stages and levels. A record made on other content
// is refused naming the files that differ (exit 2), as is a damaged one, naming file and line.
// The SDK runs as it was recorded (on or off). A record holds the SDK's transfers and their
// answers: the replay makes no connection, hands each answer over in the frame it came in, and
// stops (exit 1) naming the first transfer that is not the record's next. An older record,
// without them, lets the SDK reach what the settings name.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
