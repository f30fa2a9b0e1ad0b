// Start-up of the real binary: wall time from exec to the line saying the game reached Menu
// (`stitchworks autoplay --levels 0`, headless, a fresh data dir on tmpfs each run, the shipped
// SDK settings with the services moved to the ports below), in two worlds:
//   StandIn  the SDK talks to a services stand-in of this program's own on free ports;
//   Refused  the SDK's ports are held by sockets that listen to nothing, so every connection is
//            refused at once (a phone without network, a desktop run without the stand-in).
// The floor is `stitchworks --help` in the same program: what exec, the loader and the static
// start-up cost before the game does anything. Each case repeats five times; the median and the
// spread (min, max) are in the aggregates, and Menu / floor is the ratio to read.
//
// STITCHWORKS_STARTUP_BINARY names another build of the game to measure (an older one, say).

#include "support/RefusingPort.h"
#include "support/ServicesProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;
using testsupport::RefusingServices;
using testsupport::ServicesProcess;
using testsupport::TempDir;

std::string GameBinary()
{
  if (const char* other = std::getenv("STITCHWORKS_STARTUP_BINARY"); other && *other)
    return other;
  return std::string(STITCHWORKS_BIN_DIR) + "/stitchworks";
}

// A folder on tmpfs when there is one, so the disk is not what is measured.
fs::path FastTemp()
{
  return fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// Runs `args` once; the wall time until a stdout line contains `until` (or, when `until` is
// empty, until the program closes its stdout). Negative when that never came.
double TimeRun(const std::vector<std::string>& args, const std::string& until,
               const fs::path& errFile)
{
  ChildProcess child;
  const auto start = Clock::now();
  if (!child.Start(args, {}, errFile))
    return -1.0;
  bool seen = false;
  while (auto line = child.ReadLine(30000))
    if (!until.empty() && line->find(until) != std::string::npos)
    {
      seen = true;
      break;
    }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int code = child.Stop(SIGKILL, 10000);
  if (until.empty())
    return code == 0 ? seconds : -1.0;
  return seen ? seconds : -1.0;
}

void BM_HelpFloor(benchmark::State& state)
{
  TempDir temp("stitchworks-bench-startup");
  for (auto _ : state)
  {
    const double seconds = TimeRun({GameBinary(), "--help"}, "", temp.path() / "stderr.log");
    if (seconds < 0)
    {
      state.SkipWithError("stitchworks --help failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

enum class World
{
  StandIn,
  Refused
};

void ExecToMenu(benchmark::State& state, World world)
{
  TempDir temp("stitchworks-bench-startup");
  ServicesProcess services;
  std::optional<RefusingServices> refusing;
  ServicesProcess::Ports ports;
  if (world == World::StandIn)
  {
    fs::create_directories(temp.path() / "services");
    if (!services.Start(temp.path() / "services", ""))
    {
      state.SkipWithError("the services stand-in did not start");
      return;
    }
    ports = services.ports();
  }
  else
    ports = refusing.emplace().ports();
  const fs::path settings = temp.path() / "settings.json";
  testsupport::WriteSdkSettings(settings, ports);

  const fs::path dataDir = FastTemp() / ("stitchworks-bench-startup-" + std::to_string(getpid()));
  for (auto _ : state)
  {
    fs::remove_all(dataDir);
    const double seconds = TimeRun({GameBinary(), "autoplay", "--levels", "0", "--settings",
                                    settings.string(), "--data-dir", dataDir.string()},
                                   "-> Menu", temp.path() / "stderr.log");
    if (seconds < 0)
    {
      state.SkipWithError("the game did not reach Menu (see its stderr)");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(dataDir);
}

double Min(const std::vector<double>& v)
{
  return *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v)
{
  return *std::max_element(v.begin(), v.end());
}

} // namespace

// One exec per iteration, five repetitions of ten; the run is its own clock (exec to the Menu
// line), so the bench's set-up and the child's teardown stay out.
void StartupCase(benchmark::internal::Benchmark* b)
{
  b->Iterations(10)
      ->Repetitions(5)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics("min", Min)
      ->ComputeStatistics("max", Max);
}
BENCHMARK(BM_HelpFloor)->Apply(StartupCase);
BENCHMARK_CAPTURE(ExecToMenu, StandIn, World::StandIn)->Apply(StartupCase);
BENCHMARK_CAPTURE(ExecToMenu, Refused, World::Refused)->Apply(StartupCase);

BENCHMARK_MAIN();
