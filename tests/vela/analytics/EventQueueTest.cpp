#include "vela/analytics/EventQueue.h"

#include "engine/core/Log.h"
#include "support/VelaFixture.h"
#include "vela/analytics/Events.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using namespace vela;
using testsupport::HttpCall;
using testsupport::ServicesProcess;

namespace
{
// Stored events under "Vela.EventData", as read back.
std::vector<EventQueueItem> StoredItems(engine::PreferenceStore& store)
{
  std::vector<EventQueueItem> items;
  // A missing key reads as an empty list, which is how the queue leaves the store when nothing
  // waits.
  if (store.HasKey(Constants::EventData))
    engine::Json::FromJson(store.GetString(Constants::EventData), items);
  return items;
}

// Ids of the events the stand-in received, in arrival order.
std::vector<std::string> ReceivedIds(const ServicesProcess& services)
{
  std::vector<std::string> ids;
  auto answer = HttpCall("GET", services.Control("events"));
  auto list = engine::Json::Parse(answer.body);
  // An answer that is not a JSON list gives no ids, so the callers' comparisons fail instead of
  // the parsing.
  if (list && list->is_array())
    for (const auto& event : *list)
      ids.push_back(event.value("event_id", ""));
  return ids;
}

// The order must match the sscanf in RunEventQueueChild(), which reads the four numbers back.
std::string PortsText(const ServicesProcess::Ports& p)
{
  return std::to_string(p.consent) + "," + std::to_string(p.config) + "," +
         std::to_string(p.crossPromo) + "," + std::to_string(p.analytics);
}

// --- The child process of the kill tests -------------------------------------------------------
// Run before main when the variables below are set: it adds events, waits until they are stored
// (after their sends failed, or with STITCHWORKS_EVENTQUEUE_CHILD_INFLIGHT while all five are
// still in flight), tells the parent their ids and waits to be killed.
int RunEventQueueChild(const char* dataDir)
{
  ServicesProcess::Ports ports;
  const char* portsText = std::getenv("STITCHWORKS_EVENTQUEUE_CHILD_PORTS");
  const char* key = std::getenv("STITCHWORKS_EVENTQUEUE_CHILD_KEY");
  if (!portsText || !key ||
      std::sscanf(portsText, "%d,%d,%d,%d", &ports.consent, &ports.config, &ports.crossPromo,
                  &ports.analytics) != 4)
    return 2;
  // Drops all log output, so that it cannot mix with the line the parent reads.
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  auto store = std::make_shared<engine::PreferenceStore>(dataDir);
  // The store and the settings must be in use before the first EventQueue::Instance(), which
  // restores stored events at once.
  PreferenceStorage::Instance().Use(store);
  VelaSettings::Use(testsupport::SettingsFor(ports, true, key));
  engine::Scene scene;
  VelaRuntime::Attach(scene);
  EventQueue* queue = EventQueue::Instance();
  const bool inFlightMode = std::getenv("STITCHWORKS_EVENTQUEUE_CHILD_INFLIGHT") != nullptr;
  std::string ids;
  for (int i = 0; i < 5; ++i)
  {
    LevelEvent event(i, i, LevelStatus::Success, 1.0);
    // Each id brings its own leading space, so the printed line reads "waiting" followed by the
    // ids, separated by spaces.
    ids += " " + event.EventId;
    queue->Add(event);
  }
  for (int frame = 0; frame < 3000; ++frame)
  {
    scene.Step();
    RequestRunner::Instance()->WaitForActivity(20);
    const size_t inFlight = RequestRunner::Instance()->InFlight();
    // Opened anew in every frame to see what has reached the disk; only that survives the kill.
    engine::PreferenceStore disk(dataDir);
    if (StoredItems(disk).size() == 5 && inFlight == (inFlightMode ? 5u : 0u))
    {
      std::printf("waiting%s\n", ids.c_str());
      // Output to a pipe is buffered, and this process is killed before it could flush on its own.
      // Without this the parent would wait for a line that never comes.
      std::fflush(stdout);
      char c;
      // The read blocks while the parent keeps the pipe open and ends when the parent goes away,
      // so no child is left behind.
      while (std::fread(&c, 1, 1, stdin) == 1)
      {
      } // until the parent kills this process (or goes itself)
      return 0;
    }
  }
  std::printf("not stored\n");
  return 1;
}

// Initialising this constant runs the child's code before main, so the child never starts the
// tests. `_Exit` ends it without running static destructors.
[[maybe_unused]] const bool kEventQueueChild = []
{
  if (const char* dir = std::getenv("STITCHWORKS_EVENTQUEUE_CHILD"))
    std::_Exit(RunEventQueueChild(dir));
  return false;
}();

class EventQueueTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_servicesDir.path(), _key));
    _ports = _services.ports();
    UseSealed(true);
  }
  void UseSealed(bool sealed)
  {
    _sealed = sealed;
    VelaSettings::Use(testsupport::SettingsFor(_ports, sealed, _key));
  }
  // Brings the service back after a Stop on ports of its own, which the SDK then uses: the old
  // ones may have been taken meanwhile by another program, and the stand-in refuses a taken port.
  bool RestartServices()
  {
    if (!_services.Start(_servicesDir.path(), _key))
      return false;
    _ports = _services.ports();
    UseSealed(_sealed);
    return true;
  }
  engine::PreferenceStore& Store() { return PreferenceStorage::Instance().Store(); }
  bool Idle() { return RequestRunner::Instance()->InFlight() == 0; }

  testsupport::TempDir _servicesDir;
  ServicesProcess _services;
  ServicesProcess::Ports _ports;
  std::string _key;
  bool _sealed = true;
};
} // namespace

TEST_F(EventQueueTest, AddingOneEventTwiceSendsItOnce)
{
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  GenericEvent event("market_click");
  queue->Add(event);
  queue->Add(event);
  EXPECT_TRUE(log.Contains("[WARN]Vela/Add: Skipping event " + event.EventId +
                           " as it was already processed"));
  // Idle() would also hold if no send had begun, so the success line is awaited as well.
  ASSERT_TRUE(PumpUntil([&] { return Idle() && log.Contains("Successfully sent"); }));
  Pump(3);
  EXPECT_EQ(ReceivedIds(_services), std::vector<std::string>{event.EventId});
  EXPECT_EQ(queue->SessionEvents().size(), 1u);
  EXPECT_EQ(log.Count("[DEBUG]Vela/OnPushDataSuccess: Successfully sent analytics event"), 1u);
  EXPECT_FALSE(Store().HasKey(Constants::EventData));
}

TEST_F(EventQueueTest, EventsWaitWhileTheServiceIsDownAndAreSentOnceAtTheNextCheckAfterItReturns)
{
  ASSERT_EQ(_services.Stop(), 0);
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  std::set<std::string> sent;
  for (int i = 0; i < 3; ++i)
  {
    GenericEvent event("e" + std::to_string(i));
    sent.insert(event.EventId);
    queue->Add(event);
  }
  // First sends fail, the retry pass at the next check fails too; then the queue waits 5 s.
  size_t retries = 0;
  float lastRetry = 0.0f;
  auto watch = [&]
  {
    const size_t n = log.Count("[DEBUG]Vela/RetryFailedEvents: Retrying");
    if (n != retries)
    {
      retries = n;
      lastRetry = scene().time().time();
    }
  };
  ASSERT_TRUE(PumpUntil(
      [&]
      {
        watch();
        return retries >= 1 && Idle() && queue->FailedCount() == 3;
      }));
  const auto stored = StoredItems(Store());
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& item : stored)
  {
    EXPECT_TRUE(sent.count(item.Data.EventId));
    EXPECT_GE(item.Attempts, 2);
  }

  ASSERT_TRUE(RestartServices());
  const size_t before = retries;
  const float previous = lastRetry;
  ASSERT_TRUE(PumpUntil(
      [&]
      {
        watch();
        return retries > before;
      },
      1000, 0));
  // One interval with its jitter of +-50 % (fewer than three failures in a row so far).
  EXPECT_GE(lastRetry - previous, EventQueue::kRetryInterval * 0.5f - 0.02f);
  EXPECT_LE(lastRetry - previous, EventQueue::kRetryInterval * 1.5f + 0.1f);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->WaitingCount() == 0; }));
  Pump(3);

  std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), sent);
  EXPECT_EQ(received.size(), 3u); // each exactly once, each in its own request
  EXPECT_EQ(engine::Json::Parse(HttpCall("GET", _services.Control("requests")).body)
                ->value("Analytics", 0),
            3);
  EXPECT_EQ(queue->FailedCount(), 0u);
  EXPECT_FALSE(Store().HasKey(Constants::EventData));
}

TEST_F(EventQueueTest, NothingIsRetriedWhileTheDeviceIsOffline)
{
  ASSERT_EQ(_services.Stop(), 0);
  Device::SetReachability(NetworkReachability::NotReachable);
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  queue->Add(GenericEvent("offline"));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->FailedCount() == 1; }));
  Pump(600, 0); // 10 s
  EXPECT_FALSE(log.Contains("Retrying"));
  Device::SetReachability(NetworkReachability::ViaCarrierDataNetwork);
  // Within the random phase (at most one interval) of the connection's return.
  EXPECT_TRUE(PumpUntil(
      [&] { return log.Contains("[DEBUG]Vela/RetryFailedEvents: Retrying 1 failed events"); },
      static_cast<int>(EventQueue::kRetryInterval * 60) + 2, 0));
}

// One way for a send to fail that is not an outage: `noKey` takes the sealing key away, `fault`
// makes the service answer wrongly, and `kind` is the error the log must name.
struct DropCase
{
  std::string name;
  bool noKey;
  std::string fault;
  SDKError kind;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const DropCase& c, std::ostream* os)
{
  *os << c.name;
}

class EventQueueDrop : public EventQueueTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(EventQueueDrop, AnEventThatFailsForAnotherReasonIsNeverRetriedNorStored)
{
  const DropCase c = GetParam();
  if (c.noKey)
    VelaSettings::Use(testsupport::SettingsFor(_ports, true, ""));
  if (!c.fault.empty())
  {
    ASSERT_TRUE(_services.SetFault(c.fault));
  }
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  queue->Add(GenericEvent("doomed"));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && log.Contains("Failed sending analytics event"); }));
  // The message ends this way for dropped events too; the checks after the pause show that no
  // retry follows.
  EXPECT_TRUE(log.Contains(std::string("[DEBUG]Vela/OnPushError: Failed sending analytics event "
                                       "with error: ") +
                           SDKErrorName(c.kind) + ". Will be retried at a later time"));
  // 400 frames are about 6.7 s, more than the 5 s between retries.
  Pump(400, 0); // past the retry interval
  EXPECT_FALSE(log.Contains("Retrying"));
  EXPECT_EQ(queue->WaitingCount(), 0u);
  EXPECT_FALSE(Store().HasKey(Constants::EventData));
}

// The first case fails before anything is sent, the second on an answer that cannot be opened, the
// third on one that opens but does not hold what the client expects.
INSTANTIATE_TEST_SUITE_P(
    Reasons, EventQueueDrop,
    ::testing::Values(DropCase{"Sealing", true, "", SDKError::EncryptionError},
                      DropCase{"Opening", false, R"({"endpoint":"Analytics","garbage":true})",
                               SDKError::DecryptionError},
                      DropCase{"Reading", false, R"({"endpoint":"Analytics","body":"[]"})",
                               SDKError::Exception}),
    [](const auto& info) { return info.param.name; });

TEST_F(EventQueueTest, AtMostAThousandEventsWaitAndTheOldestGoesFirst)
{
  ASSERT_EQ(_services.Stop(), 0);
  UseSealed(false); // nothing to seal: the burst only costs refused connections
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  std::vector<std::string> ids;
  for (size_t i = 0; i < EventQueue::kMaxWaitingEvents + 2; ++i)
  {
    GenericEvent event("burst");
    ids.push_back(event.EventId);
    queue->Add(event);
  }
  ASSERT_TRUE(PumpUntil(
      [&]
      {
        return Idle() && queue->WaitingCount() == EventQueue::kMaxWaitingEvents &&
               log.Count("Dropping analytics event") == 2;
      },
      3000, 20));
  EXPECT_TRUE(log.Contains("[WARN]Vela/Add: Dropping analytics event " + ids[0] +
                           ": more than 1000 events wait for delivery"));
  EXPECT_TRUE(log.Contains("Dropping analytics event " + ids[1]));
  Pump(2);
  const auto stored = StoredItems(Store());
  ASSERT_EQ(stored.size(), EventQueue::kMaxWaitingEvents);
  EXPECT_EQ(stored.front().Data.EventId, ids[2]);
  EXPECT_EQ(stored.back().Data.EventId, ids.back());
  EXPECT_EQ(Store().GetString(Constants::EventData), queue->DumpedText());
}

// The stored list is joined from each event's own text; it must be the very text a whole dump
// of the waiting events gives, or stored queues of earlier and later versions would differ.
TEST_F(EventQueueTest, TheStoredListIsTheWholeDumpOfTheWaitingEventsByteForByte)
{
  ASSERT_EQ(_services.Stop(), 0); // every send fails, so the attempts go up
  const std::string odd = std::string("say \"hi\" \\ / \b\f\n\r\t") + '\x01' + '\x1f' + '\x7f';
  const std::string unicode =
      "h\xc3\xa9llo \xe2\x9c\x82 \xf0\x9d\x84\x9e \xe2\x80\xa8 \xef\xbf\xbd";
  // One event an earlier run stored, with failed attempts behind it.
  GenericEventWithParams restored("restored " + unicode, {{"note", odd}, {"k\"ey\\", 2.5}});
  engine::Json::Value list = engine::Json::Value::array();
  list.push_back(engine::Json::ToValue(EventQueueItem{restored, 4}));
  Store().SetString(Constants::EventData, engine::Json::Dump(list));

  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  std::map<std::string, EventBase> added = {{restored.EventId, restored}};
  const std::vector<EventBase> events = {
      GenericEventWithParams("odd", {{"text", odd},
                                     {"unicode", unicode},
                                     {"empty", std::string()},
                                     {"small", 1e-7},
                                     {"float", 0.1f},
                                     {"big", int64_t{1} << 53},
                                     {"negative", int32_t{-7}},
                                     {"flag", false}}),
      LevelEvent(unicode, 3, LevelStatus::Fail, 12.25, {{"tool", odd}}), GenericEvent("plain")};
  for (const EventBase& event : events)
  {
    added.emplace(event.EventId, event);
    queue->Add(event);
  }
  // Stored in the frame they were added, before any answer.
  Pump(1);
  EXPECT_EQ(StoredItems(Store()).size(), 4u);
  EXPECT_EQ(Store().GetString(Constants::EventData), queue->DumpedText());
  // Through the failed sends and a retry pass, so the events differ in their attempts.
  ASSERT_TRUE(
      PumpUntil([&] { return log.Contains("Retrying") && Idle() && queue->FailedCount() == 4; }));
  Pump(2);

  const std::string text = Store().GetString(Constants::EventData);
  EXPECT_EQ(text, queue->DumpedText());
  EXPECT_EQ(text, queue->StoredText());
  // The whole dump made here from the events as they were given.
  engine::Json::Value expected = engine::Json::Value::array();
  std::set<int32_t> attempts;
  for (const EventQueueItem& item : StoredItems(Store()))
  {
    ASSERT_TRUE(added.count(item.Data.EventId)) << item.Data.EventId;
    expected.push_back(
        engine::Json::ToValue(EventQueueItem{added.at(item.Data.EventId), item.Attempts}));
    attempts.insert(item.Attempts);
  }
  EXPECT_EQ(expected.size(), 4u);
  EXPECT_EQ(text, engine::Json::Dump(expected));
  EXPECT_GE(attempts.size(), 2u) << "the events should differ in their attempts";
  EXPECT_GE(*attempts.rbegin(), 5);
}

TEST_F(EventQueueTest, StoredEventsAreSentAfterStartUpAndUnreadableOnesAreKept)
{
  GenericEvent first("stored-1");
  GenericEvent second("stored-2");
  engine::Json::Value list = engine::Json::Value::array();
  list.push_back(engine::Json::ToValue(EventQueueItem{first, 3}));
  // The middle entry has a number where an object belongs, so the error names event 1, counted
  // from 0, while its neighbours are still restored.
  list.push_back({{"data", 5}, {"attempts", 1}});
  list.push_back(engine::Json::ToValue(EventQueueItem{second, 1}));
  const std::string text = engine::Json::Dump(list);
  Store().SetString(Constants::EventData, text);

  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  EXPECT_TRUE(log.Contains("[ERROR]Vela/Restore: Stored event 1 under \"Vela.EventData\" does "
                           "not read: data: expected an object"));
  EXPECT_EQ(queue->WaitingCount(), 2u);
  // The whole stored text is kept aside, not just the entry that failed to read.
  EXPECT_EQ(Store().GetString("Vela.EventData.corrupt"), text);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->WaitingCount() == 0; }));
  Pump(2);
  const std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()),
            (std::set<std::string>{first.EventId, second.EventId}));
  EXPECT_EQ(received.size(), 2u);
  EXPECT_FALSE(Store().HasKey(Constants::EventData));

  queue->Add(first); // already handled in this run
  EXPECT_TRUE(log.Contains("Skipping event " + first.EventId));
}

TEST_F(EventQueueTest, AStoredValueThatIsNotAListIsKeptAsideAndTheQueueStartsEmpty)
{
  // The usual key for unreadable values is taken, so the next one must go to a numbered key.
  Store().SetString("Vela.EventData.corrupt", "an earlier unreadable value");
  Store().SetString(Constants::EventData, "{not json");
  engine::LogCapture log;
  EventQueue* queue = EventQueue::Instance();
  EXPECT_EQ(queue->WaitingCount(), 0u);
  EXPECT_TRUE(log.Contains("[ERROR]Vela/Restore: Stored events under \"Vela.EventData\" are not "
                           "a list (not valid JSON"));
  EXPECT_TRUE(log.Contains("kept under \"Vela.EventData.corrupt-2\""));
  // Each unreadable value is kept; none replaces an earlier one.
  EXPECT_EQ(Store().GetString("Vela.EventData.corrupt"), "an earlier unreadable value");
  EXPECT_EQ(Store().GetString("Vela.EventData.corrupt-2"), "{not json");
  EXPECT_FALSE(Store().HasKey(Constants::EventData));
}

TEST_F(EventQueueTest, EventsStillInFlightWhenTheApplicationQuitsAreSentAtTheNextStart)
{
  // The collection service holds the first answer back, then hangs up without taking the event.
  ASSERT_TRUE(
      _services.SetFault(R"({"endpoint":"Analytics","delay_ms":3000,"drop":true,"times":1})"));
  GenericEvent waiting("waiting");
  GenericEvent sending("sending");
  // One event already waits for a retry (restored from the store; offline, so it stays there);
  // one is being sent.
  Device::SetReachability(NetworkReachability::NotReachable);
  engine::Json::Value list = engine::Json::Value::array();
  list.push_back(engine::Json::ToValue(EventQueueItem{waiting, 2}));
  Store().SetString(Constants::EventData, engine::Json::Dump(list));
  ASSERT_EQ(EventQueue::Instance()->WaitingCount(), 1u);
  EventQueue::Instance()->Add(sending);
  auto analyticsRequests = [&]
  {
    auto counts = engine::Json::Parse(HttpCall("GET", _services.Control("requests")).body);
    return counts ? counts->value("Analytics", 0) : 0;
  };
  // Waits until the service itself has counted the request, so the send is truly under way when
  // the scene is replaced.
  ASSERT_TRUE(PumpUntil([&] { return analyticsRequests() == 1; }, 200, 5));
  EXPECT_EQ(RequestRunner::Instance()->InFlight(), 1u);
  NewScene(); // the application quits with the send in flight
  Device::SetReachability(NetworkReachability::ViaLocalAreaNetwork);

  auto stored = StoredItems(Store());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Data.EventId, waiting.EventId);
  // The restored event keeps its two attempts. The one cut off in flight is stored behind it with
  // 0, since a send without a result does not count as an attempt.
  EXPECT_EQ(stored[0].Attempts, 2);
  EXPECT_EQ(stored[1].Data.EventId, sending.EventId);
  EXPECT_EQ(stored[1].Attempts, 0);

  EventQueue* queue = EventQueue::Instance();
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->WaitingCount() == 0; }));
  Pump(2);
  std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()),
            (std::set<std::string>{waiting.EventId, sending.EventId}));
  EXPECT_EQ(received.size(), 2u);
  EXPECT_FALSE(Store().HasKey(Constants::EventData));
}

// A process killed while its five events wait: after the next start the collector lists each of
// them exactly once.
class EventQueueKilled : public EventQueueTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EventQueueKilled, EventsSurviveAKilledProcessAndArriveOnce)
{
  const bool inFlight = GetParam(); // killed while the sends are under way (answers come late)
  if (inFlight)
  {
    ASSERT_TRUE(_services.SetFault(R"({"endpoint":"Analytics","delay_ms":4000})"));
  }
  else
  {
    ASSERT_EQ(_services.Stop(), 0); // the sends fail
  }
  testsupport::TempDir data("stitchworks-killed");
  testsupport::ChildProcess child;
  std::map<std::string, std::string> env = {
      {"STITCHWORKS_EVENTQUEUE_CHILD", data.path().string()},
      {"STITCHWORKS_EVENTQUEUE_CHILD_PORTS", PortsText(_ports)},
      {"STITCHWORKS_EVENTQUEUE_CHILD_KEY", _key}};
  if (inFlight)
    env["STITCHWORKS_EVENTQUEUE_CHILD_INFLIGHT"] = "1";
  ASSERT_TRUE(child.Start({"/proc/self/exe"}, env, data.path() / "child.log", true));
  auto line = child.ReadLine(60000);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->rfind("waiting ", 0), 0u) << *line;
  EXPECT_EQ(child.Stop(SIGKILL), 128 + SIGKILL);
  std::set<std::string> expected;
  std::istringstream words(line->substr(8));
  for (std::string id; words >> id;)
    expected.insert(id);
  ASSERT_EQ(expected.size(), 5u);

  // The late answers finish (the collector may have taken the events), then the next start of
  // the application, with the service back.
  if (inFlight)
  {
    ASSERT_EQ(_services.Stop(), 0);
  }
  ASSERT_TRUE(RestartServices());
  PreferenceStorage::Instance().Use(std::make_shared<engine::PreferenceStore>(data.path()));
  EventQueue* queue = EventQueue::Instance();
  EXPECT_EQ(queue->WaitingCount(), 5u);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->WaitingCount() == 0; }));
  Pump(2);
  std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(received.size(), 5u);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), expected);
  EXPECT_FALSE(engine::PreferenceStore(data.path()).HasKey(Constants::EventData));
}

INSTANTIATE_TEST_SUITE_P(When, EventQueueKilled, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InFlight" : "Failed"; });

TEST_F(EventQueueTest, AfterASlowOutageTheCollectorListsEachEventOnce)
{
  // Answers past the 5 s time-out: the client re-sends what the collector already took.
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"Analytics","delay_ms":5500,"times":3})"));
  EventQueue* queue = EventQueue::Instance();
  std::set<std::string> expected;
  for (int i = 0; i < 3; ++i)
  {
    GenericEvent event("slow");
    expected.insert(event.EventId);
    queue->Add(event);
  }
  ASSERT_TRUE(PumpUntil([&] { return Idle() && queue->WaitingCount() == 0; }, 100000));
  ASSERT_EQ(_services.Stop(), 0); // every late answer has been given
  ASSERT_TRUE(RestartServices());
  std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(received.size(), 3u);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), expected);
}

TEST(RetryPacerTest, WaitsKeepTheirMeanSpreadOutAndBackOffAfterThreeFailuresInARow)
{
  RetryPacer pacer(7);
  double sum = 0.0, low = 1e9, high = 0.0;
  for (int i = 0; i < 2000; ++i)
  {
    const double first = pacer.FirstWait();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, RetryPacer::kInterval);
    const double wait = pacer.NextWait();
    sum += wait;
    low = std::min(low, wait);
    high = std::max(high, wait);
  }
  EXPECT_NEAR(sum / 2000, RetryPacer::kInterval, 0.15);
  EXPECT_GE(low, RetryPacer::kInterval * 0.5);
  EXPECT_LE(high, RetryPacer::kInterval * 1.5);
  EXPECT_LT(low, RetryPacer::kInterval * 0.6) << "the whole jitter is used";
  EXPECT_GT(high, RetryPacer::kInterval * 1.4);

  // Failures in a row -> the ceiling of the next wait (full jitter below it).
  const std::pair<int, double> ceilings[] = {{1, 7.5},  {2, 7.5},  {3, 10.0}, {4, 20.0},
                                             {5, 40.0}, {6, 60.0}, {20, 60.0}};
  for (const auto& [failures, ceiling] : ceilings)
  {
    pacer.OnSuccess();
    for (int i = 0; i < failures; ++i)
      pacer.OnFailure();
    EXPECT_DOUBLE_EQ(pacer.Ceiling(), ceiling) << failures;
    double most = 0.0;
    for (int i = 0; i < 500; ++i)
    {
      const double wait = pacer.NextWait();
      EXPECT_LE(wait, ceiling);
      most = std::max(most, wait);
    }
    EXPECT_GT(most, ceiling * 0.9) << failures;
  }
  pacer.OnSuccess();
  EXPECT_DOUBLE_EQ(pacer.Ceiling(), RetryPacer::kInterval * 1.5) << "back to the steady pace";
}

// 40 phones (40 queues, each with its own seed, on one stand-in) add two events a second; the
// stand-in goes away for 20 s. After its return no second carries more than twice the mean
// request rate before the outage, and every event arrives exactly once.
TEST_F(EventQueueTest, FortyPhonesThroughATwentySecondOutageReturnSpreadOutAndLoseNothing)
{
  constexpr int kPhones = 40;
  constexpr double kEventEvery = 0.5, kOutageStart = 20.0, kOutageEnd = 40.0, kStopAdding = 50.0;
  engine::LogCapture log;
  std::vector<EventQueue*> queues;
  for (int i = 0; i < kPhones; ++i)
  {
    auto& queue = scene().CreateObject("Phone" + std::to_string(i)).AddComponent<EventQueue>();
    queue.SetRetrySeed(1000 + i);
    queues.push_back(&queue);
  }
  scene().AwakePending();
  std::vector<double> nextAdd(kPhones);
  for (int i = 0; i < kPhones; ++i)
    nextAdd[i] = kEventEvery * i / kPhones;
  std::set<std::string> added;
  std::vector<size_t> perSecond; // requests made in each second of game time
  size_t counted = 0;
  bool down = false, back = false;
  const auto waiting = [&]
  {
    size_t n = 0;
    for (const EventQueue* q : queues)
      n += q->WaitingCount();
    return n;
  };
  for (int frame = 0; frame < 300 * 60; ++frame)
  {
    const double t = frame / 60.0;
    if (!down && t >= kOutageStart)
    {
      ASSERT_EQ(_services.Stop(), 0);
      down = true;
    }
    if (down && !back && t >= kOutageEnd)
    {
      ASSERT_TRUE(RestartServices());
      back = true;
    }
    for (int i = 0; i < kPhones && t < kStopAdding; ++i)
      while (nextAdd[i] <= t)
      {
        GenericEvent event("storm");
        added.insert(event.EventId);
        queues[i]->Add(event);
        nextAdd[i] += kEventEvery;
      }
    if (frame % 60 == 0 && frame > 0)
    {
      const size_t made = log.Count("[DEBUG]Vela/InternalHttpWorker: Making Post request");
      perSecond.push_back(made - counted);
      counted = made;
      if (t > kStopAdding && waiting() == 0 && Idle())
        break;
    }
    Pump(1, 20);
  }
  ASSERT_EQ(waiting(), 0u) << "every event delivered within the run";
  ASSERT_GT(perSecond.size(), static_cast<size_t>(kOutageEnd) + 5);
  // The mean before the outage leaves out the first seconds (the queues starting up).
  double before = 0.0;
  for (int s = 5; s < static_cast<int>(kOutageStart); ++s)
    before += static_cast<double>(perSecond[s]);
  before /= kOutageStart - 5;
  size_t peak = 0;
  for (size_t s = static_cast<size_t>(kOutageEnd); s < perSecond.size(); ++s)
    peak = std::max(peak, perSecond[s]);
  std::cout << "[ storm    ] mean before " << before << " requests/s, peak after the return "
            << peak << " (" << static_cast<double>(peak) / before << "x), " << added.size()
            << " events, " << perSecond.size() << " s\n";
  EXPECT_LE(static_cast<double>(peak), 2.0 * before);

  const std::vector<std::string> received = ReceivedIds(_services);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), added) << "none lost";
  EXPECT_EQ(received.size(), added.size());
  EXPECT_EQ(log.Count("[DEBUG]Vela/OnPushDataSuccess: Successfully sent analytics event"),
            added.size())
      << "none delivered twice";
}
