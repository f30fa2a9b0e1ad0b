/*
 * Resolves the data and content directories and keeps a data dir to one process at a time. The
 * guard is a POSIX record lock on a file in the dir, owned through a descriptor: closing it, or
 * the end of the process, releases the lock, so a leftover file blocks nobody.
 */
#include "app/DataDir.h"

#include "engine/storage/DataDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace app
{
namespace
{
// A length of 0 reaches to the end of the file however far it grows, so the id written later is
// covered too.
flock WholeFile(short type)
{
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}
} // namespace

std::filesystem::path ResolveDataDir(const Options& options)
{
  return options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
}

std::filesystem::path ResolveContentDir(const Options& options)
{
  return options.contentDir.empty() ? std::filesystem::path(STITCHWORKS_CONTENT_DIR)
                                    : options.contentDir;
}

std::optional<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& dataDir,
                                                std::string* error)
{
  const auto fail = [&](const std::string& why) -> std::optional<DataDirLock>
  {
    if (error)
      *error = why;
    return std::nullopt;
  };
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec)
    return fail("the data dir " + dataDir.string() + " cannot be made (" + ec.message() + ")");
  const std::filesystem::path file = dataDir / kFileName;
  // Opened without O_TRUNC: the file may belong to a running holder, whose id must survive a
  // refused attempt.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return fail("the data dir's lock " + file.string() + " does not open (" + std::strerror(errno) +
                ")");
  // Takes the descriptor before locking, so the failure returns below close it.
  DataDirLock lock(fd);
  flock whole = WholeFile(F_WRLCK);
  // F_SETLK fails at once instead of waiting for the holder.
  if (fcntl(fd, F_SETLK, &whole) != 0)
  {
    // Saved first, since later calls may change errno.
    const int code = errno;
    if (code != EACCES && code != EAGAIN)
      return fail("the data dir " + dataDir.string() + " cannot be locked (" + std::strerror(code) +
                  ")");
    // The holder may have gone since the refusal; the message then says "unknown".
    const std::optional<pid_t> holder = Holder(dataDir);
    return fail("the data dir " + dataDir.string() + " is in use by another stitchworks (process " +
                (holder ? std::to_string(*holder) : std::string("unknown")) +
                "); close it or give another --data-dir");
  }
  // The holder's id, for people looking at the dir; the lock itself is what counts.
  const std::string pid = std::to_string(getpid()) + "\n";
  [[maybe_unused]] const bool noted =
      ftruncate(fd, 0) == 0 &&
      pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  return lock;
}

std::optional<pid_t> DataDirLock::Holder(const std::filesystem::path& dataDir)
{
  const std::filesystem::path file = dataDir / kFileName;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return std::nullopt;
  // F_GETLK takes no lock: it overwrites probe with a conflicting lock and its process id, or sets
  // F_UNLCK when there is none.
  flock probe = WholeFile(F_WRLCK);
  const bool asked = fcntl(fd, F_GETLK, &probe) == 0;
  // Closing any descriptor of the file drops this process's own record locks on it: Holder is
  // only asked when this process holds none.
  close(fd);
  if (!asked || probe.l_type == F_UNLCK)
    return std::nullopt;
  return probe.l_pid;
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : _fd(other._fd)
{
  other._fd = -1;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept
{
  // The lock held here so far passes to other and is released when other is destroyed.
  std::swap(_fd, other._fd);
  return *this;
}

DataDirLock::~DataDirLock()
{
  // A moved-from object holds -1 and closes nothing.
  if (_fd >= 0)
    close(_fd);
}

} // namespace app
