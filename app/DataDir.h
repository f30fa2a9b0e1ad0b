#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace app
{

// --data-dir, else $XDG_DATA_HOME/stitchworks, else ~/.local/share/stitchworks.
std::filesystem::path ResolveDataDir(const Options& options);
// --content, else the content shipped with the build.
std::filesystem::path ResolveContentDir(const Options& options);

// An exclusive lock on a data dir, held for as long as the object lives (the run of the
// program): two processes on one data dir would each write their own copy of every key. The
// lock is a POSIX record lock on "stitchworks.lock" inside the dir, released by the system when
// the process ends however it ends; the file keeps the holder's process id.
class DataDirLock
{
public:
  static constexpr const char* kFileName = "stitchworks.lock";

  // The lock, or nothing with `error` naming the dir and, when another process holds it, that
  // process's id. Makes the dir when it does not exist.
  static std::optional<DataDirLock> Acquire(const std::filesystem::path& dataDir,
                                            std::string* error);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  ~DataDirLock();

  // The process holding the lock on `dataDir`, if another one does.
  static std::optional<pid_t> Holder(const std::filesystem::path& dataDir);

private:
  explicit DataDirLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

} // namespace app
