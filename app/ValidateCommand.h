#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// `stitchworks validate [DIR]`: loads the designer content and names every problem by file and
// field, one per line. With --play it then plays every level with the bots (see PlayContent).
// Exit 0 when the content is sound, 1 otherwise.
int RunValidate(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
