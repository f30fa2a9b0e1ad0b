#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// `stitchworks prefs list|get KEY|set KEY VALUE|delete KEY`. `get` prints the stored value alone
// on one line; `set` stores a string. Exit 0, or 1 when the key is missing or the store could not
// be written.
int RunPrefs(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
