/*
 * Ends the process on purpose at a chosen save or frame, through one shared exit that flushes the
 * caller's stream before raising the signal.
 */
#include "app/CrashSwitches.h"

#include "engine/storage/PreferenceStore.h"

#include <csignal>

namespace app
{
namespace
{
[[noreturn]] void Die(std::ostream& out)
{
  out.flush();
  std::raise(SIGKILL);
  std::_Exit(137); // not reached
}
} // namespace

void ArmCrashSwitches(const Options& options, std::ostream& out)
{
  if (options.killAtSave <= 0)
    return;
  // The hook keeps `out` by reference, so the stream must outlive it.
  engine::PreferenceStore::SetBeforeCommitHook(
      [at = options.killAtSave, &out](long save)
      {
        if (save == at)
          Die(out);
      });
}

void CrashAtFrame(const Options& options, long frame, std::ostream& out)
{
  if (options.killAtFrame > 0 && frame == options.killAtFrame)
    Die(out);
}

} // namespace app
