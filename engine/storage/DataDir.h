#pragma once

#include <filesystem>

namespace engine
{

// The default folder of the program's persistent files: $XDG_DATA_HOME/stitchworks, else
// ~/.local/share/stitchworks, else ./stitchworks-data.
std::filesystem::path DefaultDataDir();

} // namespace engine
