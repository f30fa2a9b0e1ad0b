/*
 * Builds the path from environment variables; one set to an empty string counts as unset, and no
 * folder is created here.
 */
#include "engine/storage/DataDir.h"

#include <cstdlib>

namespace engine
{

std::filesystem::path DefaultDataDir()
{
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "stitchworks";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "stitchworks";
  return std::filesystem::path(".") / "stitchworks-data";
}

} // namespace engine
