// Events per second through EventQueue, with 100 and with 10,000 events already in the session:
//   BM_EventQueueDelivery   Add one event and serve frames until the services stand-in (a child
//                           process on loopback, sealed bodies) has answered it;
//   BM_EventQueueAdd        Add alone, with no analytics host (the send fails at once), so the
//                           duplicate check and the session list are most of the cost.
// The per-event cost must not grow with the session: compare the two session sizes.
//   BM_EventQueuePersist    The end of a frame in which one event was added to a full queue (the
//                           cap, restored from the store, offline so nothing is retried): the
//                           stored list made /0 by serialising every waiting event again (the
//                           former way) or /1 by joining each event's stored text, then written
//                           /x/0 to an in-memory store or /x/1 to a file store (its SQLite commit).

#include "bench/RandomKey.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "vela/analytics/EventQueue.h"
#include "vela/analytics/Events.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Ids.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaRuntime.h"
#include "vela/core/VelaSettings.h"
#include "vela/http/RequestRunner.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The stand-in, started once for the program on free ports with a fresh key and data dir.
struct StandIn
{
  pid_t pid = -1;
  int analyticsPort = 0;
  std::string key = bench::RandomKey();
  std::filesystem::path dataDir;

  StandIn()
  {
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (bin / "stitchworks-services").string();
    char dirTemplate[] = "/tmp/stitchworks-bench-XXXXXX";
    if (!mkdtemp(dirTemplate))
      return;
    dataDir = dirTemplate;
    const std::string data = dataDir.string();
    const std::string keyVar = "STITCHWORKS_VELA_KEY=" + key;
    int out[2];
    if (pipe(out) != 0)
      return;
    pid = fork();
    if (pid == 0)
    {
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      putenv(const_cast<char*>(keyVar.c_str()));
      execl(program.c_str(), program.c_str(), "--quiet", "--port-base", "0", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (poll(&p, 1, 15000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
      line += c;
    close(out[0]);
    const auto at = line.find("Analytics=");
    if (at != std::string::npos)
      analyticsPort = std::stoi(line.substr(at + 10));
  }
  ~StandIn()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    if (!dataDir.empty())
      std::filesystem::remove_all(dataDir, ec);
  }
};

StandIn& Services()
{
  static StandIn services;
  return services;
}

vela::VelaSettings Settings(bool withHost)
{
  vela::VelaSettings s;
  s.CipherKeyVariable = "";
  s.CipherKey = Services().key;
  if (withHost)
    s.ProductionHosts.Analytics = "http://127.0.0.1:" + std::to_string(Services().analyticsPort);
  return s;
}

// A scene with an event queue whose session already holds `sessionSize` events.
struct QueueScene
{
  engine::Scene scene;
  vela::EventQueue* queue = nullptr;

  explicit QueueScene(int64_t sessionSize)
  {
    engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
    vela::Log::Instance().SetLogLevel(vela::LogLevel::Error);
    vela::PreferenceStorage::Instance().Use(std::make_shared<engine::PreferenceStore>());
    vela::VelaRuntime::Attach(scene);
    vela::VelaSettings::Use(Settings(false)); // no host: these sends fail at once, unsent
    queue = vela::EventQueue::Instance();
    for (int64_t i = 0; i < sessionSize; ++i)
      queue->Add(vela::GenericEvent("earlier"));
    scene.Step();
  }
  ~QueueScene() { vela::VelaRuntime::Detach(); }
};

void BM_EventQueueDelivery(benchmark::State& state)
{
  if (Services().analyticsPort == 0)
  {
    state.SkipWithError("the services stand-in did not start");
    return;
  }
  QueueScene s(state.range(0));
  vela::VelaSettings::Use(Settings(true));
  vela::RequestRunner* runner = vela::RequestRunner::Instance();
  int64_t frames = 0;
  for (auto _ : state)
  {
    s.queue->Add(vela::LevelEvent(57, 12, vela::LevelStatus::Success, 37.0));
    for (int frame = 0; frame < 100000 && runner->InFlight() > 0; ++frame)
    {
      s.scene.Step();
      runner->WaitForActivity(5);
      ++frames;
    }
  }
  state.counters["frames_per_event"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
  if (s.queue->WaitingCount() != 0)
    state.SkipWithError("some events were not delivered");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventQueueDelivery)
    ->Arg(100)
    ->Arg(10000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

constexpr int64_t kAdds = 2000;

void BM_EventQueueAdd(benchmark::State& state)
{
  QueueScene s(state.range(0));
  std::vector<vela::EventBase> events;
  for (int64_t i = 0; i < kAdds; ++i)
    events.push_back(vela::GenericEvent("probe"));
  size_t next = 0;
  for (auto _ : state)
    s.queue->Add(events[next++]);
  state.SetItemsProcessed(state.iterations());
}
// A fixed count keeps the session near its starting size for the whole measurement.
BENCHMARK(BM_EventQueueAdd)->Arg(100)->Arg(10000)->Iterations(kAdds)->Unit(benchmark::kMicrosecond);

// A queue of kMaxWaitingEvents stored events, restored offline, on a memory or a file store.
struct FullQueueScene
{
  std::filesystem::path dataDir;
  engine::Scene scene;
  vela::EventQueue* queue = nullptr;

  explicit FullQueueScene(bool onFile)
  {
    engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
    vela::Log::Instance().SetLogLevel(vela::LogLevel::Error);
    std::shared_ptr<engine::PreferenceStore> store;
    if (onFile)
    {
      char dirTemplate[] = "/tmp/stitchworks-bench-queue-XXXXXX";
      if (mkdtemp(dirTemplate))
        dataDir = dirTemplate;
    }
    store = dataDir.empty() ? std::make_shared<engine::PreferenceStore>()
                            : std::make_shared<engine::PreferenceStore>(dataDir);
    vela::PreferenceStorage::Instance().Use(store);
    engine::Json::Value list = engine::Json::Value::array();
    for (size_t i = 0; i < vela::EventQueue::kMaxWaitingEvents; ++i)
      list.push_back(engine::Json::ToValue(vela::EventQueueItem{
          vela::LevelEvent(static_cast<int32_t>(i), 3, vela::LevelStatus::Success, 37.5), 2}));
    vela::PreferenceStorage::Instance().SetString(vela::Constants::EventData,
                                                  engine::Json::Dump(list));
    vela::Device::SetReachability(vela::NetworkReachability::NotReachable);
    vela::VelaRuntime::Attach(scene);
    vela::VelaSettings::Use(Settings(false));
    queue = vela::EventQueue::Instance();
  }
  ~FullQueueScene()
  {
    vela::VelaRuntime::Detach();
    vela::Device::SetReachability(vela::NetworkReachability::ViaLocalAreaNetwork);
    vela::PreferenceStorage::Instance().Use(nullptr);
    std::error_code ec;
    if (!dataDir.empty())
      std::filesystem::remove_all(dataDir, ec);
  }
};

void BM_EventQueuePersist(benchmark::State& state)
{
  const bool joined = state.range(0) == 1;
  FullQueueScene s(state.range(1) == 1);
  if (s.queue->WaitingCount() != vela::EventQueue::kMaxWaitingEvents)
  {
    state.SkipWithError("the stored queue was not restored");
    return;
  }
  if (s.queue->StoredText() != s.queue->DumpedText())
  {
    state.SkipWithError("the joined list differs from the whole dump");
    return;
  }
  std::vector<vela::EventBase> events;
  for (int64_t i = 0; i < kAdds; ++i)
    events.push_back(vela::LevelEvent(static_cast<int32_t>(i), 1, vela::LevelStatus::Fail, 12.0));
  vela::PreferenceStorage& prefs = vela::PreferenceStorage::Instance();
  size_t next = 0;
  size_t bytes = 0;
  for (auto _ : state)
  {
    s.queue->Add(events[next++]);
    // Joined, the list lives in the queue's buffer, as the end of a frame stores it.
    const std::string dumped = joined ? std::string() : s.queue->DumpedText();
    const std::string& text = joined ? s.queue->StoredText() : dumped;
    bytes = text.size();
    prefs.SetString(vela::Constants::EventData, text);
  }
  state.counters["waiting"] = static_cast<double>(s.queue->WaitingCount());
  state.counters["stored_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventQueuePersist)
    ->ArgNames({"joined", "file"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(kAdds)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
