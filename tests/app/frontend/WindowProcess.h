#pragma once

// A virtual X display (Xvfb) and program runs on it, for the window's smoke tests. Children die
// with the test process, so an aborted test leaves no server behind.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace window_test
{

// Xvfb on a display number it picks itself (-displayfd), so parallel runs never collide.
class VirtualDisplay
{
public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay()
  {
    if (_pid <= 0)
      return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
  }

  // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH. False with `error` saying why.
  bool Start(const std::string& screen, std::string& error)
  {
    int fds[2];
    if (pipe(fds) != 0)
    {
      error = std::string("pipe: ") + std::strerror(errno);
      return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    _pid = fork();
    if (_pid == 0)
    {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (_pid < 0)
    {
      close(fds[0]);
      error = std::string("fork: ") + std::strerror(errno);
      return false;
    }
    // Xvfb writes its display number and a newline once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0)
    {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0)
        break;
      number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
    {
      error =
          "Xvfb did not start (is the Debian package xvfb installed? scripts/setup installs it)";
      return false;
    }
    _display = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  const std::string& display() const { return _display; }

private:
  pid_t _pid = -1;
  std::string _display;
};

// What a window run needs in its environment: the display, a modest share of the processor, and
// under the address sanitizer what
// keeps the leak check to our own memory. Mesa unloads its driver when the window closes, before
// the check at exit, so what the driver still held would be reported as leaks from an unknown
// module; loaded ahead of the program (after the sanitizer's runtime, which must come first) the
// driver stays mapped and its memory stays reachable. The suppressions name what is left.
inline std::vector<std::string> WindowEnvironment(const std::string& display)
{
  // Two drawing threads for Mesa's software renderer rather than one per core, so a window test
  // leaves the processor to the tests running beside it.
  std::vector<std::string> environment{"DISPLAY=" + display, "LP_NUM_THREADS=2"};
#if defined(__SANITIZE_ADDRESS__)
  std::string runtime, libc;
  std::pair<std::string*, std::string*> found{&runtime, &libc};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found)
      {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        auto& [runtime, libc] = *static_cast<std::pair<std::string*, std::string*>*>(found);
        if (name.find("/libasan.so") != std::string::npos)
          *runtime = name;
        if (name.find("/libc.so") != std::string::npos)
          *libc = name;
        return 0;
      },
      &found);
  const std::filesystem::path driver =
      std::filesystem::path(libc).parent_path() / "dri" / "swrast_dri.so";
  std::error_code ec;
  if (!runtime.empty() && !libc.empty() && std::filesystem::exists(driver, ec))
    environment.push_back("LD_PRELOAD=" + runtime + " " + driver.string());
  const char* lsan = std::getenv("LSAN_OPTIONS");
  environment.push_back(
      std::string("LSAN_OPTIONS=") + (lsan && *lsan ? lsan : "") + (lsan && *lsan ? ":" : "") +
      "suppressions=" STITCHWORKS_SOURCE_DIR "/tests/app/frontend/lsan-window.supp");
#endif
  return environment;
}

struct ProgramRun
{
  int exitCode = -1; // 128 + signal when it was killed
  std::string out;
  std::string err;
};

// A program started and not yet waited for; its output goes to the files `out` and `err`.
struct StartedProgram
{
  pid_t pid = -1;
  std::filesystem::path out;
  std::filesystem::path err;
};

// Starts `program` with `args`, with `environment` added to this process's own ("NAME=value"
// sets, a bare "NAME" removes); its output is collected through the files `dir/<name>stdout.txt`
// and `dir/<name>stderr.txt`, so programs of other names run side by side.
inline StartedProgram StartProgram(const std::string& program, const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment,
                                   const std::filesystem::path& dir, const std::string& name = "")
{
  const std::filesystem::path outPath = dir / (name + "stdout.txt");
  const std::filesystem::path errPath = dir / (name + "stderr.txt");
  const pid_t pid = fork();
  if (pid == 0)
  {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& entry : environment)
    {
      if (entry.find('=') == std::string::npos)
        unsetenv(entry.c_str());
      else
        putenv(const_cast<char*>(entry.c_str()));
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return {pid, outPath, errPath};
}

// Waits for `started` to end and collects what it wrote.
inline ProgramRun AwaitProgram(const StartedProgram& started)
{
  ProgramRun run;
  if (started.pid < 0)
    return run;
  int status = 0;
  while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto slurp = [](const std::filesystem::path& path)
  {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  run.out = slurp(started.out);
  run.err = slurp(started.err);
  return run;
}

// Runs `program` to its end (as StartProgram starts it).
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& dir, const std::string& name = "")
{
  return AwaitProgram(StartProgram(program, args, environment, dir, name));
}

} // namespace window_test
