/*
 * Holds a process-wide list of reset functions, created on first use, and runs them in order of
 * registration.
 */
#include "engine/core/SceneSingleton.h"

#include <vector>

namespace engine
{
namespace
{
std::vector<void (*)()>& Resets()
{
  static std::vector<void (*)()> resets;
  return resets;
}
} // namespace

void detail::RegisterSceneSingletonReset(void (*reset)())
{
  Resets().push_back(reset);
}

void ClearSceneSingletons()
{
  for (void (*reset)() : Resets())
    reset();
}

} // namespace engine
