#pragma once

#include "app/Commands.h"
#include "support/RefusingPort.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Runs the command line as the program would, on a data dir of the test's own (not there at the
// start, removed at the end), and keeps what it printed.
class CommandFixture : public ::testing::Test
{
  testsupport::TempDir _temp{"stitchworks-command"}; // first: `dir` lies in it

protected:
  // The command's exit code; `out` and `err` hold what it printed. A run of the game that names
  // no SDK settings gets the shipped ones with every service refusing at once (RefusingPort.h):
  // the SDK works offline and never reaches the shipped ports.
  int Run(std::vector<std::string> args)
  {
    out.str("");
    err.str("");
    const bool runsTheGame = !args.empty() && (args[0] == "autoplay" || args[0] == "play");
    if (runsTheGame && std::find(args.begin(), args.end(), "--settings") == args.end())
    {
      args.push_back("--settings");
      args.push_back(testsupport::RefusedSdkSettings().string());
    }
    args.push_back("--data-dir");
    args.push_back(dir.string());
    return app::Main(args, out, err);
  }

  std::filesystem::path dir = _temp.path() / "data"; // made by the command
  std::ostringstream out, err;
};
