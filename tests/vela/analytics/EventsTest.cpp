/*
 * Builds analytics events under chosen device facts, clock and user state, then compares their
 * types, parameter order, text forms and JSON with literal expectations. Most tests construct an
 * event directly and read its fields; the last one goes through VelaAnalytics and reads what
 * arrived in EventQueue. State such as the device, the advertising id and the attribution has to
 * be set before the event that should show it is built. Tests that need a user record obtain
 * VelaAnalytics::Instance() first, while the JSON test never calls it and expects a null user id.
 */
#include "vela/analytics/Events.h"

#include "support/VelaFixture.h"
#include "vela/analytics/EventQueue.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Device.h"
#include "vela/core/Ids.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vela;

namespace
{
// Keeps the device facts found at the start of each test and puts them back at the end, so a test
// may call Device::Use freely without affecting later ones.
class EventsTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _savedDevice = Device::Current();
  }
  void TearDown() override
  {
    // Restored before the base fixture is torn down, the reverse of the order in SetUp.
    Device::Use(_savedDevice);
    VelaFixture::TearDown();
  }
  // Every event parameter as "key=value", in order.
  static std::vector<std::string> Params(const EventBase& e)
  {
    std::vector<std::string> out;
    for (const auto& p : e.EventData)
      out.push_back(p.Key + "=" + p.Value);
    return out;
  }
  DeviceFacts _savedDevice;
};

using Strings = std::vector<std::string>;

// Lower-case hexadecimal in the 8-4-4-4-12 form, version 4.
bool IsGuid(const std::string& id)
{
  // The length test comes first so that reading index 14, the version digit that opens the third
  // group, stays within the string.
  if (id.size() != 36 || id[14] != '4')
    return false;
  for (size_t i = 0; i < id.size(); ++i)
  {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Positions 8, 13, 18 and 23 must hold a dash and the rest a digit or a to f, so upper-case
    // letters are rejected.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}
} // namespace

TEST_F(EventsTest, AnEventWithoutAUserRecordHasEveryMemberAndNoUserParts)
{
  // A fixed clock lets the timestamp be compared exactly; it is installed before the event is
  // constructed.
  SetUnixTimeSource([] { return int64_t{1700000000123}; });
  GenericEvent event("market_click");
  const std::string json = engine::Json::ToJson(static_cast<const EventBase&>(event));
  auto value = engine::Json::Parse(json);
  ASSERT_TRUE(value);
  Strings members;
  for (const auto& [key, item] : value->items())
    members.push_back(key);
  // Comparing whole vectors catches a missing, extra or reordered member. The expected order is
  // not alphabetical, so the JSON object has to keep the order in which members were written.
  EXPECT_EQ(members, (Strings{"event_id", "event_timestamp", "event_type", "user_id",
                              "first_event_timestamp", "device", "location", "app_info", "platform",
                              "attribution", "event_data", "user_properties"}));
  EXPECT_TRUE(IsGuid(event.EventId)) << event.EventId;
  EXPECT_EQ((*value)["event_timestamp"], 1700000000123);
  EXPECT_EQ((*value)["event_type"], "market_click");
  // Without a user the member is still written, as null, and the first event time below is 0
  // rather than absent.
  EXPECT_TRUE((*value)["user_id"].is_null());
  EXPECT_EQ((*value)["first_event_timestamp"], 0);
  EXPECT_EQ((*value)["location"].dump(),
            R"({"continent":null,"country":null,"region":null,"city":null})");
  EXPECT_EQ((*value)["platform"], "android");
  EXPECT_TRUE((*value)["attribution"].is_null());
  EXPECT_TRUE((*value)["event_data"].empty());
  EXPECT_TRUE((*value)["user_properties"].empty());
  EXPECT_EQ((*value)["app_info"]["sdk_version"], "2.0.5");
  EXPECT_EQ((*value)["app_info"]["id"], scene().application().bundleId);
  Strings device;
  for (const auto& [key, item] : (*value)["device"].items())
    device.push_back(key);
  EXPECT_EQ(device, (Strings{"model", "operating_system", "operating_system_version", "language",
                             "device_id", "wifi_state", "carrier", "locale", "is_tablet"}));
  // A second event must get an id of its own.
  EXPECT_NE(GenericEvent("x").EventId, event.EventId);
}

TEST_F(EventsTest, DeviceRecordFollowsTheDevicesFacts)
{
  struct Case
  {
    std::string os, version;
  };
  // The four cases fit one rule: the last space-separated word is put after "Android ". "Linux
  // 6.1.0" gives "Android 6.1.0", a string without spaces is itself the last word, hence "Android
  // Android", and an empty string stays empty.
  for (const Case& c :
       {Case{"Android OS 13 / API-33 (TQ3A/9468)", "Android (TQ3A/9468)"},
        Case{"Linux 6.1.0", "Android 6.1.0"}, Case{"Android", "Android Android"}, Case{"", ""}})
  {
    DeviceFacts facts = _savedDevice;
    facts.operatingSystem = c.os;
    Device::Use(facts);
    EXPECT_EQ(GenericEvent("x").Device.OperatingSystemVersion, c.version) << c.os;
  }
  DeviceFacts phone = _savedDevice;
  phone.isMobile = true;
  // Inches are pixels divided by dpi: 1600/400 = 4 and 2000/400 = 5, so the diagonal is the root
  // of 41, about 6.4, and counts as a phone.
  phone.screenDpi = 400;
  phone.screenWidthPixels = 1600;  // 4 in
  phone.screenHeightPixels = 2000; // 5 in: diagonal 6.4 in
  phone.reachability = NetworkReachability::ViaCarrierDataNetwork;
  phone.carrier = "";
  Device::Use(phone);
  GenericEvent small("x");
  EXPECT_EQ(small.Device.IsTablet, "0");
  EXPECT_EQ(small.Device.WifiState, "0");
  EXPECT_EQ(small.Device.Carrier, "unknown");
  // 2200/400 = 5.5 gives the root of 46.25, about 6.8, which counts as a tablet. The two sizes
  // therefore bracket the limit.
  phone.screenHeightPixels = 2200; // diagonal 6.8 in
  phone.reachability = NetworkReachability::ViaLocalAreaNetwork;
  Device::Use(phone);
  GenericEvent tablet("x");
  EXPECT_EQ(tablet.Device.IsTablet, "1");
  EXPECT_EQ(tablet.Device.WifiState, "1");
}

TEST_F(EventsTest, WithAUserRecordEventsCarryTheUserAndTheSessionParameters)
{
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  analytics->SetAdvertisingIdentifier(kZeroGuid);
  analytics->UserAttribution =
      AttributionRecord{"ad", "net", "group", "camp", "cre", "label", "tracker", "token"};
  GenericEvent event("x");
  const UserData* user = analytics->GetUserData();
  // Fatal check, because the pointer is dereferenced just below.
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(event.UserId, user->UserId);
  EXPECT_EQ(event.FirstEventTimestamp, user->FirstTouchTimestamp);
  // Also fatal, since the following lines index up to 4.
  ASSERT_EQ(event.UserProperties.size(), 5u);
  EXPECT_EQ(event.UserProperties[0].Key, "session_id");
  EXPECT_EQ(event.UserProperties[0].Value, std::to_string(analytics->GetSessionId()));
  EXPECT_EQ(event.UserProperties[1].Key, "session_number");
  EXPECT_EQ(event.UserProperties[1].Value, "1");
  EXPECT_EQ(event.UserProperties[2].Key, "advertising_id");
  EXPECT_EQ(event.UserProperties[2].Value, kZeroGuid);
  EXPECT_EQ(event.UserProperties[3].Key, "is_lat");
  EXPECT_EQ(event.UserProperties[3].Value, "1");
  // Only the key is compared; the offset's value is left open.
  EXPECT_EQ(event.UserProperties[4].Key, "timezone_offset");
  ASSERT_TRUE(event.Attribution);
  EXPECT_EQ(
      engine::Json::ToValue(*event.Attribution).dump(),
      R"({"ad_id":"ad","network":"net","ad_group":"group","campaign":"camp","creative":"cre","click_label":"label","tracker_name":"tracker","tracker_token":"token"})");

  // Replacing kZeroGuid with another id turns is_lat from 1 to 0 for events built afterwards.
  analytics->SetAdvertisingIdentifier("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(GenericEvent("x").UserProperties[3].Value, "0");
}

TEST_F(EventsTest, EachKindHasItsTypeAndParametersInOrder)
{
  struct Case
  {
    // Held by value as the base, which is enough because the type and parameters are read from
    // EventBase.
    EventBase event;
    std::string type;
    Strings params;
  };
  const ExtraParams extra = {{"op", int32_t{3}}, {"big", int64_t{1} << 40},
                             {"f", 0.25f},       {"d", 1.5},
                             {"b", true},        {"s", std::string("text")}};
  // Order matters within each list: duration precedes status although the constructor takes them
  // the other way round, and extra parameters follow the fixed ones. The large session id must
  // stay an integer, since as a double it would be written with an exponent. A bool passed as an
  // extra reads "True", while the purchase flag reads 1 or 0. The ad unit value 9 yields an empty
  // type text.
  const std::vector<Case> cases = {
      {SessionStartEvent(7205759403792793600, 12),
       "session_start",
       {"session_id=7205759403792793600", "session_number=12"}},
      {FirstOpenEvent(1700000000000), "first_open", {"first_open_time=1700000000000"}},
      {UserEngagement(1234.5, "bg"), "engagement", {"engagement_time_msec=1234.5", "origin=bg"}},
      {LevelEvent(57, 12, LevelStatus::Success, 37.0, {{"op", int32_t{3}}}),
       "level_event",
       {"level=57", "progress=12", "duration=37", "status=1", "op=3"}},
      {LevelEvent("boss-1", 2, LevelStatus::Fail, 0.0),
       "level_event",
       {"level=boss-1", "progress=2", "duration=0", "status=0"}},
      {GenericEvent("market_click"), "market_click", {}},
      {GenericEventWithParams("floor_upgrade", extra),
       "floor_upgrade",
       {"op=3", "big=1099511627776", "f=0.25", "d=1.5", "b=True", "s=text"}},
      {MarketEvent("skin", "gown-2", "300"),
       "market_purchase",
       {"type=skin", "id=gown-2", "cost=300"}},
      {InAppPurchaseEvent("no_ads", "EUR", 2.99, true),
       "iap",
       {"product=no_ads", "currency=EUR", "price=2.99", "valid=1"}},
      {InAppPurchaseEvent("coins", "USD", 1.0, false),
       "iap",
       {"product=coins", "currency=USD", "price=1", "valid=0"}},
      {ImpressionEvent(AdUnitType::Interstitial, "net", "p1", 0.002, false),
       "interstitial_impression",
       {"network=net", "placement_id=p1", "revenue=0.002"}},
      {AdRequestEvent(AdUnitType::Rewarded), "ad_request", {"type=rewarded"}},
      {AdLoadEvent(AdUnitType::Banner, 1.25), "ad_load", {"type=banner", "load_time=1.25"}},
      {MissedOpportunityEvent(static_cast<AdUnitType>(9)), "missed_opportunity", {"type="}},
      {GDPRGaveConsentEvent(1), "gdpr_gave_consent", {"consent=1"}},
      {CrossPromoImpressionEvent("g", "Game", "c"),
       "cross_promo_impression",
       {"game_id=g", "game_name=Game", "creative=c"}},
      {CrossPromoClickEvent("g", "Game", "c"),
       "cross_promo_click",
       {"game_id=g", "game_name=Game", "creative=c"}},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.event.EventType, c.type);
    EXPECT_EQ(Params(c.event), c.params) << c.type;
  }
}

TEST(ParameterTextTest, NumbersAreWrittenInTheInvariantCulturesDefaultForm)
{
  // Doubles use plain digits from 0.0001 up to just below 1E+15 and an exponent of at least two
  // digits outside that range; floats already switch at 1E+07. Digits are the shortest that read
  // back to the same value, so 0.1f gives "0.1" and not its widened double form. Negative zero
  // keeps its sign, and 64-bit integers are written in full at both limits.
  const std::vector<std::pair<ParameterValue, std::string>> cases = {
      {0.0, "0"},
      {-0.0, "-0"},
      {37.0, "37"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {100000.0, "100000"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {999999999999999.0, "999999999999999"},
      {123456789012345.6, "123456789012345.6"},
      {1e15, "1E+15"},
      {1e16, "1E+16"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {5e-324, "5E-324"},
      {0.48333293199539185, "0.48333293199539185"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {1e7f, "1E+07"},
      {3.0e-6f, "3E-06"},
      {int32_t{-5}, "-5"},
      {int64_t{1} << 40, "1099511627776"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(ParameterText(value), text) << "expected " << text;
}

TEST_F(EventsTest, ImpressionsOfTheFrontCarryEngagementOrThePlaceAsTheirTypeWants)
{
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  EventQueue* queue = EventQueue::Instance();
  // The place is passed for every type but kept only for Rewarded, and an empty place adds no
  // parameter at all.
  analytics->LogImpression(AdUnitType::Banner, "net", "p", 0.1, "ignored");
  analytics->LogImpression(AdUnitType::Interstitial, "net", "p", 0.1, "ignored");
  analytics->LogImpression(AdUnitType::Rewarded, "net", "p", 0.1, "double_coins");
  analytics->LogImpression(AdUnitType::Rewarded, "net", "p", 0.1, "");
  analytics->LogLevelEvent(12, 57, LevelStatus::Success);
  const auto& events = queue->SessionEvents();
  // Exactly these five events are expected, in call order, so the indexes below match the calls
  // above.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].EventType, "banner_impression");
  EXPECT_TRUE(events[0].FindParameter("engagement_time_msec"));
  EXPECT_FALSE(events[0].FindParameter("rewarded_place"));
  EXPECT_FALSE(events[1].FindParameter("engagement_time_msec"));
  EXPECT_FALSE(events[1].FindParameter("rewarded_place"));
  EXPECT_EQ(events[2].FindParameter("rewarded_place"), "double_coins");
  EXPECT_FALSE(events[3].FindParameter("rewarded_place"));
  // No duration was passed to LogLevelEvent, yet the parameter is present as 0.
  EXPECT_EQ(events[4].FindParameter("duration"), "0");
}
