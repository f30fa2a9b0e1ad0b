#pragma once

#include "app/Commands.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Runs the command line as the program would, on a data dir of the test's own (empty at the
// start, removed at the end), and keeps what it printed.
class CommandFixture : public ::testing::Test
{
  testsupport::TempDir _temp{"stitchworks-command"}; // first: `dir` lies in it

protected:
  // The command's exit code; `out` and `err` hold what it printed.
  int Run(std::vector<std::string> args)
  {
    out.str("");
    err.str("");
    args.push_back("--data-dir");
    args.push_back(dir.string());
    return app::Main(args, out, err);
  }

  std::filesystem::path dir = _temp.path() / "data"; // made by the command
  std::ostringstream out, err;
};
