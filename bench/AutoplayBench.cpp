// Headless autoplay over the first levels of the play order, as `stitchworks autoplay --levels N`
// plays them: the game built from the shipped content with a fresh data dir on tmpfs, the bot
// playing through touches and buttons. One iteration is one whole run (start-up included).
//
// Reports frames per second of wall time, the real-time factor (game seconds per wall second),
// and the cost of a frame by game state and, in gameplay, by the running stage's type: median,
// 99th percentile and maximum in microseconds. The first frame (the whole set-up) is reported on
// its own and left out of the others.

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/GameplayController.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLevels = 10;
constexpr long kFrameLimit = 60L * 60L * 10L * kLevels;

// A data dir on tmpfs when there is one, so the disk is not what is measured.
fs::path FreshDataDir()
{
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / ("stitchworks-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// What a frame was spent on: the state, and in gameplay the running stage's type.
std::string Category(content::GameScene& game)
{
  const GameState state = game.gameManager->CurrentGameState();
  std::string name(ToString(state));
  if (state == GameState::Gameplay)
    if (auto* controller = game.gameplayController.Get())
      if (auto* stage = controller->ActiveGameplayStage(); stage && stage->IsActive())
        name += "/" + stage->TypeName();
  return name;
}

double Percentile(std::vector<double>& sorted, double p)
{
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
  return sorted[i];
}

void BM_Autoplay(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  std::map<std::string, std::vector<double>> costs; // microseconds, over every iteration
  double firstFrame = 0.0;
  long frames = 0, slowFrames = 0;
  double wallSeconds = 0.0;
  for (auto _ : state)
  {
    state.PauseTiming();
    app::Options options;
    options.dataDir = FreshDataDir();
    options.levels = kLevels;
    std::ostringstream err, out;
    content::GameScene game = app::BuildGameForRun(options, err);
    if (!game.ok())
    {
      state.SkipWithError(("the game could not be built: " + err.str()).c_str());
      break;
    }
    auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    app::AutoplayBot bot(game, touches, out, kLevels);
    state.ResumeTiming();

    const auto runStart = Clock::now();
    long runFrames = 0;
    while (!bot.Done() && bot.Blocker().empty() && runFrames < kFrameLimit)
    {
      const std::string category = Category(game);
      const auto start = Clock::now();
      bot.Frame();
      game.scene->Step();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      if (runFrames == 0)
        firstFrame = std::max(firstFrame, us);
      else
      {
        costs[category].push_back(us);
        slowFrames += us > 2000.0;
      }
      ++runFrames;
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - runStart).count();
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

  state.counters["levels"] = kLevels;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["frames/s"] = static_cast<double>(frames) / wallSeconds;
  state.counters["realtime_x"] =
      static_cast<double>(frames) * engine::Time::kHeadlessFrame / wallSeconds;
  state.counters["first_frame_us"] = firstFrame;
  state.counters["frames>2ms"] = static_cast<double>(slowFrames);
  std::vector<double> all;
  for (auto& [category, list] : costs)
  {
    all.insert(all.end(), list.begin(), list.end());
    std::sort(list.begin(), list.end());
    state.counters[category + " med_us"] = Percentile(list, 0.5);
    state.counters[category + " p99_us"] = Percentile(list, 0.99);
    state.counters[category + " max_us"] = list.back();
  }
  std::sort(all.begin(), all.end());
  state.counters["all med_us"] = Percentile(all, 0.5);
  state.counters["all p99_us"] = Percentile(all, 0.99);
  state.counters["all max_us"] = all.back();
}
BENCHMARK(BM_Autoplay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
