#pragma once

#include "app/CommandLine.h"

#include <ostream>

namespace app
{

// The crash tests' switches (--kill-at-frame, --kill-at-save, --kill-at-journal-write,
// --kill-at-checkpoint-write): the process kills itself with SIGKILL, as a phone's system would,
// at a chosen point. `out` is flushed first, so the test sees every line written before the kill;
// nothing else is.

// Installs the save and write switches: inside the commit of the chosen preference-store save;
// halfway through the chosen write of the store's write-ahead journal, or of a database file
// inside a checkpoint (writes counted from the start of the process). Call before the store opens.
void ArmCrashSwitches(const Options& options, std::ostream& out);
// Kills the process when `frame` is the chosen frame.
void CrashAtFrame(const Options& options, long frame, std::ostream& out);

} // namespace app
