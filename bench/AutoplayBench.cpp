// Headless autoplay over the first levels of the play order, as `stitchworks autoplay --levels N`
// plays them (N is the benchmark's argument: the levels the game's stages can play through): the
// game built from the shipped content with a fresh data dir on tmpfs, the bot playing through
// touches and buttons. One iteration is one whole run (start-up included).
//
// Reports frames per second of wall time (the frames' own: bot and scene step), the real-time
// factor (game seconds per such wall second),
// and the cost of a frame by game state and, in gameplay, by the running stage's type: median,
// 99th percentile and maximum in microseconds. Frame costs are the thread's processor time, so
// that a shared, busy machine taking the processor away mid-frame does not count as the
// frame's work; the wall-clock maximum and the frames over 2 ms of wall time are reported
// beside them. The first frame (the whole set-up) is reported on
// its own and left out of the others. For each stage type, the mean frame cost in the first and
// the last quarter of its stages shows whether a stage's frames grow as it goes on; the last
// quarter is also given without the stage's last frame, which finishes it and starts the next.
//
// The SDK talks to a services stand-in of the benchmark's own, started on free ports (the
// benchmark's label says so), never to the shipped ports, so the figure does not depend on
// whatever else listens on the machine.

#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/bot/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "support/ServicesProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A level's frame budget, as autoplay's.
constexpr long kLevelFrameLimit = 60L * 60L * 10L;

// A data dir on tmpfs when there is one, so the disk is not what is measured.
fs::path FreshDataDir()
{
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / ("stitchworks-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The stage running in gameplay, or null.
const BaseGameplayStage* RunningStage(content::GameScene& game)
{
  if (game.gameManager->CurrentGameState() != GameState::Gameplay)
    return nullptr;
  auto* controller = game.gameplayController.Get();
  auto* stage = controller ? controller->ActiveGameplayStage() : nullptr;
  return stage && stage->IsActive() ? stage : nullptr;
}

// What a frame was spent on: the state, and in gameplay the running stage's type.
std::string Category(content::GameScene& game)
{
  std::string name(ToString(game.gameManager->CurrentGameState()));
  if (const BaseGameplayStage* stage = RunningStage(game))
    name += "/" + stage->TypeName();
  return name;
}

// This thread's processor time in microseconds.
double ThreadMicros()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Mean(const std::vector<double>& v, size_t from, size_t to)
{
  double sum = 0.0;
  for (size_t i = from; i < to; ++i)
    sum += v[i];
  return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

double Percentile(std::vector<double>& sorted, double p)
{
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
  return sorted[i];
}

void BM_Autoplay(benchmark::State& state)
{
  const int levels = static_cast<int>(state.range(0));
  const long frameLimit = kLevelFrameLimit * levels;
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  std::map<std::string, std::vector<double>> costs; // microseconds, over every iteration
  // Per stage type: the sums of the mean frame cost of each stage's first and last quarter, and
  // of the last quarter without the stage's last frame (the one that finishes it and, in the
  // same frame, starts what comes next).
  struct Quarters
  {
    double first = 0.0, last = 0.0, lastButFinish = 0.0;
  };
  std::map<std::string, Quarters> quarters;
  std::map<std::string, int> stagesSeen;
  double firstFrame = 0.0;
  long frames = 0, slowFrames = 0, slowWallFrames = 0;
  double maxWall = 0.0;
  double wallSeconds = 0.0;
  double cpuMicros = 0.0;
  testsupport::TempDir servicesDir("stitchworks-bench-services");
  testsupport::ServicesProcess services;
  if (!services.Start(servicesDir.path(), ""))
  {
    state.SkipWithError("the services stand-in did not start");
    return;
  }
  const fs::path settings = servicesDir.path() / "settings.json";
  testsupport::WriteSdkSettings(settings, services.ports());
  state.SetLabel("SDK against its own services stand-in on free ports");
  for (auto _ : state)
  {
    state.PauseTiming();
    app::Options options;
    options.dataDir = FreshDataDir();
    options.levels = levels;
    options.settingsFile = settings.string();
    std::ostringstream err, out;
    content::GameScene game = app::BuildGameForRun(options, err);
    if (!game.ok())
    {
      state.SkipWithError(("the game could not be built: " + err.str()).c_str());
      break;
    }
    auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    app::AutoplayBot bot(game, touches, out, levels);
    state.ResumeTiming();

    long runFrames = 0;
    const BaseGameplayStage* stage = nullptr;
    std::string stageType;
    std::vector<double> stageFrames;
    const auto endStage = [&]
    {
      if (stageFrames.size() >= 8)
      {
        const size_t n = stageFrames.size();
        const size_t q = n / 4;
        Quarters& sums = quarters[stageType];
        sums.first += Mean(stageFrames, 0, q);
        sums.last += Mean(stageFrames, n - q, n);
        sums.lastButFinish += Mean(stageFrames, n - q - 1, n - 1);
        ++stagesSeen[stageType];
      }
      stageFrames.clear();
    };
    while (!bot.Done() && bot.Blocker().empty() && runFrames < frameLimit)
    {
      const std::string category = Category(game);
      if (const BaseGameplayStage* running = RunningStage(game); running != stage)
      {
        endStage();
        stage = running;
        stageType = running ? running->TypeName() : "";
      }
      // The processor clock is a system call: read it outside the wall-clock span.
      const double startCpu = ThreadMicros();
      const auto start = Clock::now();
      bot.Frame();
      game.scene->Step();
      const auto end = Clock::now();
      const double us = ThreadMicros() - startCpu;
      const double wall = std::chrono::duration<double, std::micro>(end - start).count();
      wallSeconds += wall / 1e6;
      cpuMicros += us;
      if (runFrames == 0)
        firstFrame = std::max(firstFrame, us);
      else
      {
        costs[category].push_back(us);
        slowFrames += us > 2000.0;
        slowWallFrames += wall > 2000.0;
        maxWall = std::max(maxWall, wall);
      }
      if (stage)
        stageFrames.push_back(us);
      ++runFrames;
    }
    endStage();
    frames += runFrames;

    state.PauseTiming();
    const bool finished = bot.Done();
    game = {};
    fs::remove_all(options.dataDir);
    state.ResumeTiming();
    if (!finished)
    {
      state.SkipWithError(
          ("autoplay did not finish: " + bot.Where() + " " + bot.Blocker()).c_str());
      break;
    }
  }
  engine::Log::SetSink({});
  if (frames == 0 || wallSeconds <= 0.0)
    return;

  state.counters["levels"] = levels;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["frames/s"] = static_cast<double>(frames) / wallSeconds;
  state.counters["realtime_x"] =
      static_cast<double>(frames) * engine::Time::kHeadlessFrame / wallSeconds;
  // The same over processor time: what the run costs when it has the processor to itself.
  state.counters["cpu realtime_x"] =
      static_cast<double>(frames) * engine::Time::kHeadlessFrame / (cpuMicros / 1e6);
  state.counters["first_frame_us"] = firstFrame;
  state.counters["frames>2ms"] = static_cast<double>(slowFrames);
  state.counters["wall frames>2ms"] = static_cast<double>(slowWallFrames);
  state.counters["wall max_us"] = maxWall;
  std::vector<double> all;
  for (auto& [category, list] : costs)
  {
    all.insert(all.end(), list.begin(), list.end());
    std::sort(list.begin(), list.end());
    state.counters[category + " med_us"] = Percentile(list, 0.5);
    state.counters[category + " p99_us"] = Percentile(list, 0.99);
    state.counters[category + " max_us"] = list.back();
  }
  for (const auto& [type, sums] : quarters)
  {
    state.counters[type + " first_quarter_us"] = sums.first / stagesSeen[type];
    state.counters[type + " last_quarter_us"] = sums.last / stagesSeen[type];
    state.counters[type + " last_quarter_but_finish_us"] = sums.lastButFinish / stagesSeen[type];
  }
  std::sort(all.begin(), all.end());
  state.counters["all med_us"] = Percentile(all, 0.5);
  state.counters["all p99_us"] = Percentile(all, 0.99);
  state.counters["all max_us"] = all.back();
}
// Ten levels, as the frame-cost figures were first taken over; every stage they name is played.
// Thirty-five: the whole play order, as the real-time goal is set.
BENCHMARK(BM_Autoplay)
    ->Arg(10)
    ->Arg(35)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
