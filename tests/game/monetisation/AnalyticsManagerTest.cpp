#include "game/monetisation/AnalyticsManager.h"

#include "engine/storage/Json.h"
#include "vela/analytics/AnalyticsRecords.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Constants.h"
#include "vela/support/VelaFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
using Params = std::vector<std::pair<std::string, std::string>>;

// The game's events through the SDK to a stand-in of the collection service, over HTTP.
class AnalyticsManagerTest : public testsupport::VelaFixture
{
protected:
  // The order matters: the service must run before its ports can go into the settings, and both
  // the settings and the stored user must be in place before the first Instance() call. The
  // service and the settings get the same key.
  void SetUp() override
  {
    VelaFixture::SetUp();
    const std::string key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_dir.path(), key));
    vela::VelaSettings::Use(testsupport::SettingsFor(_services.ports(), true, key));
    // A later launch: the analytics front starts at once.
    vela::UserData user;
    user.UserId = "5f0c7c1e-0000-4000-8000-000000000001";
    user.AmountSession = 3;
    user.AdvertisingIdentifier = "ad-id";
    vela::PreferenceStorage::Instance().Store().SetString(vela::Constants::AnalyticsData,
                                                          engine::Json::ToJson(user));
    ASSERT_NE(vela::VelaAnalytics::Instance(), nullptr);
  }

  // The parameters of every event of `type` the stand-in received, in arrival order.
  std::vector<Params> Received(const std::string& type)
  {
    // A reply that does not parse or is not an array gives an empty list, so WaitFor simply keeps
    // polling.
    std::vector<Params> out;
    const auto list =
        engine::Json::Parse(testsupport::HttpCall("GET", _services.Control("events")).body);
    if (!list || !list->is_array())
      return out;
    for (const auto& event : *list)
    {
      if (event.value("event_type", "") != type)
        continue;
      Params params;
      for (const auto& p : event["event_data"])
        params.emplace_back(p.value("key", ""), p.value("value", ""));
      out.push_back(params);
    }
    return out;
  }
  // Every poll fetches the whole event list again. Receiving more than `count` also ends the wait.
  bool WaitFor(const std::string& type, size_t count)
  {
    return PumpUntil([&] { return Received(type).size() >= count; }, 500);
  }

  testsupport::TempDir _dir;
  testsupport::ServicesProcess _services;
};
} // namespace

TEST_F(AnalyticsManagerTest, AFinishedStageIsALevelEventWithItsDurationRoundedHalfToEven)
{
  AnalyticsManager& analytics = AnalyticsManager::Instance();
  // The first argument arrives as "progress" and the second as "level".
  analytics.SendLevelWinEvent(12, 57, 36.6f, 3);
  // 12.5 tells the rounding modes apart: half to even gives 12, half up would give 13. 13.5 gives
  // 14, which rules out plain truncation.
  analytics.SendLevelWinEvent(1, 55, 12.5f, 1);
  analytics.SendLevelWinEvent(2, 55, 13.5f, 2);
  ASSERT_TRUE(WaitFor("level_event", 3));
  // The collector lists them as they arrived, which is not always the order they were logged.
  std::map<std::string, Params> byOp;
  // "op" is the last parameter and differs between the three events, so it serves as the key.
  for (const Params& p : Received("level_event"))
    byOp[p.back().second] = p;
  EXPECT_EQ(
      byOp["3"],
      (Params{
          {"level", "57"}, {"progress", "12"}, {"duration", "37"}, {"status", "1"}, {"op", "3"}}));
  EXPECT_EQ(byOp["1"][2], (std::pair<std::string, std::string>{"duration", "12"}));
  EXPECT_EQ(byOp["2"][2], (std::pair<std::string, std::string>{"duration", "14"}));
}

TEST_F(AnalyticsManagerTest, FloorUpgradesAndMultipliedClaimsCarryTheirFourParametersInOrder)
{
  AnalyticsManager::Instance().FloorUpgraded(2, 3, 900, 300);
  AnalyticsManager::Instance().RewardedCoin(500, 200, 1000, 1500);
  // The two types are waited for separately, since the arrival of one says nothing about the
  // other.
  ASSERT_TRUE(WaitFor("floor_upgrade", 1));
  ASSERT_TRUE(WaitFor("rewarded_coin", 1));
  EXPECT_EQ(Received("floor_upgrade")[0], (Params{{"floor", "2"},
                                                  {"upgradeProgress", "3"},
                                                  {"currentCoin", "900"},
                                                  {"upgradeCoin", "300"}}));
  EXPECT_EQ(Received("rewarded_coin")[0], (Params{{"oldCoin", "500"},
                                                  {"earnCoinAtLevel", "200"},
                                                  {"multipliedCoin", "1000"},
                                                  {"currentCoin", "1500"}}));
}
