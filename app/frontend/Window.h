#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace app
{

// What became of a request to show the game in a window.
struct WindowOutcome
{
  // False when no window could be opened (no window in this build, no display, no OpenGL 3.3):
  // the reason has been written to `err` and nothing of the game has run.
  bool opened = false;
  // The run's exit code once the window has closed.
  int exitCode = 0;
};

using WindowEntry = WindowOutcome (*)(const Options& options, std::ostream& out, std::ostream& err);

// The window build registers its entry point here while the program starts (a static
// registration in the executable); the headless library and its tests have none.
void RegisterWindow(WindowEntry entry);
bool HasWindow();

// `stitchworks play`: the game in a window until the player closes it (or, with --bot or
// --screenshot, until the run has done what it was asked). Without a window in this build the
// outcome is not opened, with a message saying so.
WindowOutcome RunWindow(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
