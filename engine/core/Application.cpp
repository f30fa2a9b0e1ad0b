/*
 * Takes the default data directory from storage.
 */
#include "engine/core/Application.h"

#include "engine/storage/DataDir.h"

namespace engine
{

std::filesystem::path Application::DefaultDataDir()
{
  // Unqualified, this call would recurse forever.
  return engine::DefaultDataDir();
}

} // namespace engine
