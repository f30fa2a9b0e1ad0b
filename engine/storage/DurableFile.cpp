/*
 * Writes files through POSIX calls so that a success means the data was synced, not just handed to
 * the system. Replacement goes through a temporary file and a rename, while appending works on the
 * file itself. Both share the write loop, the descriptor guard and the folder sync.
 */
#include "engine/storage/DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine
{
namespace
{
// Reads errno, so call it before any cleanup that could overwrite it.
bool Fail(std::string* error, const std::filesystem::path& path, const char* step)
{
  if (error)
    *error = path.string() + ": cannot " + step + " (" + std::strerror(errno) + ")";
  return false;
}

// Closes on scope exit; Close() reports the error of a close that is checked.
struct Fd
{
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd()
  {
    if (fd >= 0)
      ::close(fd);
  }
  bool Close()
  {
    const int f = fd;
    // Cleared before closing so the destructor cannot close the same number again, even when this
    // close fails.
    fd = -1;
    return ::close(f) == 0;
  }
};

bool WriteAll(int fd, std::string_view bytes)
{
  while (!bytes.empty())
  {
    // A write may take only part of the data: if 4 of 10 bytes go out, the next pass sends the
    // other 6.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& path, std::string* error)
{
  std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent path, so the current folder is synced.
  if (folder.empty())
    folder = ".";
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0 || ::fsync(dir.fd) != 0)
    return Fail(error, folder, "sync the folder");
  return true;
}
} // namespace

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    Fd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.fd < 0)
      return Fail(error, temp, "create");
    // The sync must come before the rename; otherwise the new name could reach the disk ahead of
    // its contents.
    if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0 || !file.Close())
    {
      Fail(error, temp, "write");
      ::unlink(temp.c_str());
      return false;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0)
  {
    Fail(error, path, "replace");
    ::unlink(temp.c_str());
    return false;
  }
  // The rename has already happened here, so a false result does not mean the old content is still
  // in place.
  return SyncFolder(path, error);
}

bool AppendDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
  std::error_code ec;
  // Checked before opening, because O_CREAT would make the file exist. If the check itself fails
  // it yields false, and the folder is synced anyway.
  const bool existed = std::filesystem::exists(path, ec);
  Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (file.fd < 0)
    return Fail(error, path, "open");
  if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0 || !file.Close())
    return Fail(error, path, "write");
  // A new file's name is only durable once its folder is.
  return existed || SyncFolder(path, error);
}

} // namespace engine
