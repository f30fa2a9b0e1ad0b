#pragma once

#include "app/CommandLine.h"

#include <filesystem>

namespace app
{

// --data-dir, else $XDG_DATA_HOME/stitchworks, else ~/.local/share/stitchworks.
std::filesystem::path ResolveDataDir(const Options& options);
// --content, else the content shipped with the build.
std::filesystem::path ResolveContentDir(const Options& options);

} // namespace app
