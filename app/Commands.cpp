/*
 * Runs the program from parsed arguments to exit code. Checks that can refuse a run come first:
 * the command line, then the SDK settings, then the data dir's lock, each failing with 2. Then one
 * command runs while the lock is held.
 */
#include "app/Commands.h"

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DataDir.h"
#include "app/GameStart.h"
#include "app/PrefsCommand.h"
#include "app/ValidateCommand.h"
#include "app/frontend/Window.h"

#include <cstdlib>
#include <optional>
#include <ostream>

namespace app
{
namespace
{
// A variable that is set but empty counts as no display.
bool HasDisplay()
{
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}
} // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.options)
  {
    (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const Options& options = *parsed.options;
  // Every run of the game starts the SDK: settings that do not read refuse the run.
  const bool runsGame = options.command == Command::Play || options.command == Command::Autoplay ||
                        options.command == Command::Default;
  if (runsGame && !LoadSdkSettingsForRun(options, err))
    return 2;
  // One process at a time on a data dir, for the whole run.
  std::optional<DataDirLock> lock;
  // Validate takes no lock, so it can run beside a game. The lock is declared outside this block
  // so that it lasts until Main returns.
  if (runsGame || options.command == Command::Prefs)
  {
    std::string error;
    lock = DataDirLock::Acquire(ResolveDataDir(options), &error);
    if (!lock)
    {
      err << "stitchworks: " << error << "\n";
      return 2;
    }
  }
  switch (options.command)
  {
  case Command::Prefs:
    return RunPrefs(options, out, err);
  case Command::Autoplay:
    return RunAutoplay(options, out, err);
  case Command::Validate:
    return RunValidate(options, out, err);
  case Command::Play:
  {
    // An explicit play fails with 1 when no window opens; only the default command falls back to
    // autoplay.
    const WindowOutcome window = RunWindow(options, out, err);
    return window.opened ? window.exitCode : 1;
  }
  case Command::Default:
  {
    if (!HasDisplay() || !HasWindow())
      return RunAutoplay(options, out, err);
    const WindowOutcome window = RunWindow(options, out, err);
    if (window.opened)
      return window.exitCode;
    err << "stitchworks: running autoplay instead\n";
    return RunAutoplay(options, out, err);
  }
  default:
    err << "stitchworks: this command is not available yet\n";
    return 1;
  }
}

} // namespace app
