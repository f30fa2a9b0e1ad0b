#pragma once

#include "app/CommandLine.h"

#include <ostream>

namespace app
{

// The crash tests' switches (--kill-at-frame, --kill-at-save): the process kills itself with
// SIGKILL, as a phone's system would, at a chosen point. `out` is flushed first, so the test sees
// every line written before the kill; nothing else is.

// Installs the save switch: inside the commit of the chosen preference-store save.
void ArmCrashSwitches(const Options& options, std::ostream& out);
// Kills the process when `frame` is the chosen frame.
void CrashAtFrame(const Options& options, long frame, std::ostream& out);

} // namespace app
