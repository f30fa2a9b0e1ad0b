#pragma once

#include "app/Commands.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Runs the command line as the program would, on a data dir of the test's own (empty at the
// start, removed at the end), and keeps what it printed.
class CommandFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs of other checkouts on the same machine apart.
    dir = std::filesystem::temp_directory_path() /
          ("stitchworks-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
           std::to_string(getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The command's exit code; `out` and `err` hold what it printed.
  int Run(std::vector<std::string> args)
  {
    out.str("");
    err.str("");
    args.push_back("--data-dir");
    args.push_back(dir.string());
    return app::Main(args, out, err);
  }

  std::filesystem::path dir;
  std::ostringstream out, err;
};
