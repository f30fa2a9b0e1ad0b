#include "app/DataDir.h"

#include "engine/storage/DataDir.h"

namespace app
{

std::filesystem::path ResolveDataDir(const Options& options)
{
  return options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
}

std::filesystem::path ResolveContentDir(const Options& options)
{
  return options.contentDir.empty() ? std::filesystem::path(STITCHWORKS_CONTENT_DIR)
                                    : options.contentDir;
}

} // namespace app
