/*
 * Runs the analytics singleton through launches, a pause and its logging calls, and compares three
 * results: the user record saved as JSON in the preferences, the events in the queue's session
 * list, and the copies passed to a forwarder. The fixture swaps in a clock that tests move by hand
 * and a forwarder that records what it gets. Stored records and service settings must be in place
 * before the first VelaAnalytics::Instance(), because that call already reads the record, counts
 * the session and may start it.
 */
#include "vela/analytics/VelaAnalytics.h"

#include "engine/core/Log.h"
#include "support/VelaFixture.h"
#include "vela/analytics/EventQueue.h"
#include "vela/core/Constants.h"

#include <gtest/gtest.h>

using namespace vela;

namespace
{
struct Forwarded
{
  std::string name;
  std::vector<Parameter> parameters;
};

// Writes into a vector owned by the fixture, because the forwarder itself is handed away through
// the factory's unique_ptr and the tests keep no pointer to it.
class RecordingForwarder : public AnalyticsForwarder
{
public:
  explicit RecordingForwarder(std::vector<Forwarded>& out) : _out(out) {}
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
  {
    _out.push_back({name, parameters});
  }

private:
  std::vector<Forwarded>& _out;
};

class VelaAnalyticsTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    // The lambda reads _now at each call, so a test moves time by adding to the member, without
    // installing the source again.
    SetUnixTimeSource([this] { return _now; });
    AnalyticsForwarder::SetFactory([this]
                                   { return std::make_unique<RecordingForwarder>(_forwarded); });
  }
  void TearDown() override
  {
    VelaFixture::TearDown();
    // The factory captured this fixture, so it is removed before the fixture and its _forwarded
    // vector are destroyed.
    AnalyticsForwarder::SetFactory(nullptr);
  }
  engine::PreferenceStore& Store() { return PreferenceStorage::Instance().Store(); }
  std::vector<std::string> SentTypes()
  {
    std::vector<std::string> types;
    for (const auto& e : EventQueue::Instance()->SessionEvents())
      types.push_back(e.EventType);
    return types;
  }
  // Parses the preferences afresh on each call, so it shows what was really saved and not what the
  // singleton holds in memory. A parse failure marks the test as failed but still returns a
  // record.
  UserData Stored()
  {
    UserData user;
    EXPECT_TRUE(engine::Json::FromJson(Store().GetString(Constants::AnalyticsData), user));
    return user;
  }
  // Fakes the record of an earlier launch. `sessions` is the count before the launch under test,
  // so StoreUser(4) makes that launch session 5. The first-touch time differs from _now, which
  // lets a test tell a kept timestamp from a new one.
  void StoreUser(int sessions)
  {
    UserData user;
    user.UserId = "5f0c7c1e-0000-4000-8000-000000000001";
    user.FirstTouchTimestamp = 1600000000000;
    user.AmountSession = sessions;
    user.AdvertisingIdentifier = "ad-id";
    Store().SetString(Constants::AnalyticsData, engine::Json::ToJson(user));
  }

  // Unix time in milliseconds.
  int64_t _now = 1700000000000;
  std::vector<Forwarded> _forwarded;
};
} // namespace

TEST_F(VelaAnalyticsTest, AFirstLaunchMakesTheRecordAndWaitsForTheCore)
{
  engine::LogCapture log;
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/Awake: Delaying analytics collection until we have more "
                           "data"));
  // The record is already saved with its first session counted, although no event has gone out
  // yet.
  const UserData stored = Stored();
  EXPECT_EQ(stored.AmountSession, 1);
  EXPECT_EQ(stored.FirstTouchTimestamp, _now);
  // A UUID in text form: 32 hex digits and 4 hyphens.
  EXPECT_EQ(stored.UserId.size(), 36u);
  EXPECT_TRUE(SentTypes().empty());
  EXPECT_FALSE(analytics->DidInit());

  // The second half of a first launch: both events appear only now, and first_open has to come
  // before session_start.
  analytics->DelayedInit();
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"first_open", "session_start"}));
  const auto& events = EventQueue::Instance()->SessionEvents();
  EXPECT_EQ(events[0].FindParameter("first_open_time"), std::to_string(_now));
  EXPECT_EQ(events[1].FindParameter("session_number"), "1");
  EXPECT_EQ(events[1].FindParameter("session_id"), std::to_string(analytics->GetSessionId()));
  EXPECT_TRUE(log.Contains("[INFO]Vela/Init: Initializing Analytics. IsFirstSession: True "
                           "Sessions: 1"));
  EXPECT_TRUE(log.Contains("[INFO]Vela/Init: User ID: " + stored.UserId));
  analytics->DelayedInit(); // Init runs once
  EXPECT_EQ(SentTypes().size(), 2u);
  ASSERT_EQ(_forwarded.size(), 2u);
  EXPECT_EQ(_forwarded[1].name, "session_start");
  EXPECT_EQ(_forwarded[1].parameters[0].Key, "session_id");
}

TEST_F(VelaAnalyticsTest, ALaterLaunchCountsTheSessionAndStartsAtOnce)
{
  StoreUser(4);
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  EXPECT_TRUE(analytics->DidInit());
  EXPECT_EQ(Stored().AmountSession, 5);
  // A readable record means the user is known, so no first_open is sent and no DelayedInit call is
  // needed.
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"session_start"});
  const EventBase& start = EventQueue::Instance()->SessionEvents()[0];
  EXPECT_EQ(start.FindParameter("session_number"), "5");
  // The event carries the identity and first-touch time from the stored record, not fresh ones.
  EXPECT_EQ(start.UserId, "5f0c7c1e-0000-4000-8000-000000000001");
  EXPECT_EQ(start.FirstEventTimestamp, 1600000000000);
}

TEST_F(VelaAnalyticsTest, EveryTenthSessionRefreshesTheStoredLocation)
{
  testsupport::TempDir dir;
  testsupport::ServicesProcess services;
  const std::string key = testsupport::RandomKey();
  ASSERT_TRUE(services.Start(dir.path(), key));
  // The services must run and the settings must point to them before Instance(), since the launch
  // itself sends the location request.
  VelaSettings::Use(testsupport::SettingsFor(services.ports(), true, key));
  // 9 stored sessions plus this launch make 10, the count at which the location is asked for.
  StoreUser(9);
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  // The answer arrives over HTTP some frames later, so the scene is pumped until the city is
  // filled in.
  ASSERT_TRUE(PumpUntil([&] { return analytics->GetUserData()->Location.City.has_value(); }));
  EXPECT_EQ(Stored().AmountSession, 10);
  EXPECT_EQ(Stored().Location.City, "Berlin");
  EXPECT_EQ(Stored().Location.Continent, "Europe");

  // The eleventh session asks nothing.
  NewScene();
  // In the new scene the singleton is built again, reads the stored 10 and saves 11.
  VelaAnalytics::Instance();
  // Gives a request sent by mistake time to reach the service before the requests are counted.
  Pump(10);
  auto counts =
      engine::Json::Parse(testsupport::HttpCall("GET", services.Control("requests")).body);
  // The service counts across both launches, so the 1 is the request of the tenth session.
  EXPECT_EQ(counts->value("IdentityGeoLocation", 0), 1);
  EXPECT_EQ(Stored().AmountSession, 11);
}

TEST_F(VelaAnalyticsTest, AnUnreadableStoredRecordIsKeptAsideAndReplaced)
{
  // Well-formed JSON with a wrong type: the number 7 where the id has to be a string.
  Store().SetString(Constants::AnalyticsData, "{\"user_id\": 7}");
  engine::LogCapture log;
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  EXPECT_TRUE(log.Contains("Stored user data under \"Vela.AnalyticsUserData\" does not read "
                           "(user_id: expected a string"));
  EXPECT_EQ(Store().GetString("Vela.AnalyticsUserData.corrupt"), "{\"user_id\": 7}");
  ASSERT_NE(analytics->GetUserData(), nullptr);
  EXPECT_EQ(Stored().UserId, analytics->GetUserData()->UserId);
  // A new user record was made, yet this does not count as a first launch: the session starts at
  // once and there is no first_open.
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"session_start"});
}

TEST_F(VelaAnalyticsTest, PausingSendsTheEngagementInTheBackgroundAndResumingRestartsTheClock)
{
  StoreUser(1);
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  // The pause comes 42 seconds after the session began, which gives the 42000 expected below.
  _now += 42000;
  analytics->OnApplicationPause(true);
  const auto& events = EventQueue::Instance()->SessionEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].EventType, "engagement");
  EXPECT_EQ(events[1].FindParameter("engagement_time_msec"), "42000");
  EXPECT_EQ(events[1].FindParameter("origin"), "bg");
  EXPECT_EQ(EventQueue::Instance()->WaitingCount(), 0u); // a background send never waits

  engine::LogCapture log;
  _now += 5000;
  analytics->OnApplicationPause(false);
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/OnApplicationPause: Time in background: 5000"));
  _now += 1000;
  // Engagement counts from the resume: 1000, not 6000 with the background time or 48000 since the
  // launch.
  EXPECT_EQ(analytics->CalculateEngagementTime(_now), 1000);
}

TEST_F(VelaAnalyticsTest, TheAdvertisingIdIsStoredAndTheLoggingOperationsQueueTheirEvents)
{
  // No record is stored, so this is a first launch still waiting for DelayedInit. That is why the
  // list below holds neither first_open nor session_start, and it shows that logging works before
  // that call.
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  analytics->SetAdvertisingIdentifier("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(Stored().AdvertisingIdentifier, "38400000-8cf0-11bd-b23e-10b96e40000d");
  analytics->LogGenericEvent("floor_upgrade");
  analytics->LogGenericEventWithParams("rewarded_coin", {{"oldCoin", int32_t{10}}});
  analytics->LogMarketEvent("skin", "gown", 300);
  analytics->LogMarketClick();
  analytics->LogInAppPurchase("no_ads", "EUR", 2.99, true);
  analytics->LogMissedOpportunity(AdUnitType::Interstitial);
  analytics->LogAdRequest(AdUnitType::Banner);
  analytics->LogAdStatistics(AdUnitType::Rewarded, 0.5);
  analytics->LogCrossPromoImpression("g", "Game", "c");
  analytics->LogCrossPromoClick("g", "Game", "c");
  analytics->LogLevelEvent(12, "boss", LevelStatus::Fail, 36.0, {{"op", int32_t{3}}});
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{
                             "floor_upgrade", "rewarded_coin", "market_purchase", "market_click",
                             "iap", "missed_opportunity", "ad_request", "ad_load",
                             "cross_promo_impression", "cross_promo_click", "level_event"}));
  ASSERT_EQ(_forwarded.size(), 11u);
  EXPECT_EQ(_forwarded[10].name, "level_event");
  // The event's own four parameters come first and the caller's extra one is appended, so "op"
  // sits at index 4.
  ASSERT_EQ(_forwarded[10].parameters.size(), 5u);
  EXPECT_EQ(_forwarded[10].parameters[4].Key, "op");
}
