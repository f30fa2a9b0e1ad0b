#pragma once

// A fresh folder under the system's temporary dir that belongs to one test (or benchmark) alone,
// removed with the guard. Its name holds the prefix, this process's id (other checkouts on the
// same machine may run the same tests at the same time) and a random part.

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace testsupport
{

class TempDir
{
public:
  explicit TempDir(const std::string& prefix = "stitchworks-test")
  {
    std::random_device rd;
    for (int i = 0; i < 100 && _path.empty(); ++i)
    {
      auto candidate = std::filesystem::temp_directory_path() /
                       (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
      std::error_code ec;
      if (std::filesystem::create_directories(candidate, ec))
        _path = candidate;
    }
  }
  ~TempDir()
  {
    std::error_code ec;
    if (!_path.empty())
      std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return _path; }

private:
  std::filesystem::path _path;
};

} // namespace testsupport
