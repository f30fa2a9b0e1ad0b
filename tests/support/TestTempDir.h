#pragma once

// A path in the system's temporary dir that belongs to the running test alone: the prefix, this
// process's id (other checkouts on the same machine may run the same tests at the same time) and
// the test's suite and name.

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace test_support
{
inline std::filesystem::path TestTempDir(const std::string& prefix)
{
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      prefix + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return std::filesystem::temp_directory_path() / name;
}
} // namespace test_support
