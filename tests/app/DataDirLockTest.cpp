/*
 * Checks that one process at a time can use a data dir: a forked child takes the lock, commands
 * run from the test's own process must then refuse, and the dir is free again once the child has
 * ended. Two pipes keep the order, one reporting whether the child got the lock, the other holding
 * the child until the parent lets go.
 */
#include "app/DataDir.h"
#include "support/CommandFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using DataDirLockTest = CommandFixture;

// Another process holding the data dir, as a second game window would, until released.
class OtherHolder
{
public:
  explicit OtherHolder(const std::filesystem::path& dir)
  {
    if (pipe(_ready) != 0 || pipe(_release) != 0)
      return;
    _pid = fork();
    if (_pid == 0)
    {
      close(_release[1]); // so that the parent's close is the end of the pipe
      const auto lock = app::DataDirLock::Acquire(dir, nullptr);
      const char held = lock ? 1 : 0;
      char ignored = 0;
      if (write(_ready[1], &held, 1) == 1) [[maybe_unused]]
        const auto r = read(_release[0], &ignored, 1);
      // Skips destructors and the exit handlers inherited from the test program, so the lock ends
      // with the process, not through the lock object.
      _exit(0);
    }
    close(_release[0]);
    close(_ready[1]);
    char held = 0;
    // Waits for the child's byte, so the lock is already taken when the constructor returns. A
    // child that died first gives end of file and leaves this false.
    _holding = _pid > 0 && read(_ready[0], &held, 1) == 1 && held == 1;
  }
  ~OtherHolder() { Release(); }
  void Release()
  {
    // Covers a failed pipe or fork, and the destructor after an explicit Release.
    if (_pid <= 0)
      return;
    close(_release[1]);
    close(_ready[0]);
    int status = 0;
    // Waits for the child's end, so the dir is free when Release returns.
    waitpid(_pid, &status, 0);
    _pid = -1;
  }
  bool holding() const { return _holding; }
  pid_t pid() const { return _pid; }

private:
  int _ready[2] = {-1, -1};
  int _release[2] = {-1, -1};
  pid_t _pid = -1;
  bool _holding = false;
};
} // namespace

TEST_F(DataDirLockTest, ASecondStartOnTheSameDataDirExitsNamingTheDirAndTheHolder)
{
  OtherHolder other(dir);
  ASSERT_TRUE(other.holding());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"autoplay", "--levels", "1"},
        {"prefs", "list"},
        {"prefs", "set", "SaveData", "{}"}})
  {
    EXPECT_EQ(Run(args), 2) << args[0];
    EXPECT_NE(err.str().find(dir.string()), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("process " + std::to_string(other.pid())), std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty()) << "nothing ran";
  }
  other.Release();
  EXPECT_EQ(Run({"prefs", "set", "SaveData", "{}"}), 0)
      << "free again once its holder ends: " << err.str();
  EXPECT_EQ(app::DataDirLock::Holder(dir), std::nullopt);
}
