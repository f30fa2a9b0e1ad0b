/*
 * Checks the analytics system's event log and its remote values, which pass through defaults, a
 * fetch and an activation before getters return them. Each test takes the system from a fresh
 * scene, so a new scene stands in for a new launch, and only the kept file carries values across.
 * Tests that use files work in a temporary folder and remove it at the end.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Scene.h"
#include "support/TestTempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Analytics;

TEST(AnalyticsTest, EventsAreRecordedAndListed)
{
  engine::Scene scene;
  auto& analytics = scene.System<Analytics>();
  analytics.LogEvent("level_event", {{"level", "3"}, {"status", "complete"}});
  analytics.LogEvent("session_start");
  EXPECT_EQ(analytics.CountEvents("level_event"), 1);
  // The listing has one line per event in logging order, with parameters as key=value after the
  // name.
  EXPECT_EQ(analytics.DebugListing(), "level_event level=3 status=complete\nsession_start\n");
}

TEST(AnalyticsTest, FetchedValuesApplyOnlyAfterActivation)
{
  engine::Scene scene;
  auto& analytics = scene.System<Analytics>();
  analytics.SetDefaults({{"coins", "200"}, {"blood", "false"}});
  // Starts true so that the false below proves the callback ran, and ran before FetchAsync
  // returned.
  bool fetched = true;
  analytics.FetchAsync([&](bool ok) { fetched = ok; });
  EXPECT_FALSE(fetched) << "no source: the fetch fails";

  const auto dir = test_support::TestTempDir("analytics");
  std::filesystem::create_directories(dir);
  const auto file = dir / "values.json";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // it is read.
  std::ofstream(file) << R"({"coins": 500, "blood": true, "name": "x"})";
  std::string error;
  ASSERT_TRUE(analytics.UseValuesFile(file, &error)) << error;
  analytics.FetchAsync([&](bool ok) { fetched = ok; });
  EXPECT_TRUE(fetched);
  // The fetched 500 waits aside; until Activate the getter still answers with the default.
  EXPECT_EQ(analytics.GetLong("coins"), 200) << "not active yet";
  EXPECT_TRUE(analytics.Activate());
  EXPECT_EQ(analytics.GetLong("coins"), 500);
  EXPECT_TRUE(analytics.GetBool("blood"));
  EXPECT_EQ(analytics.GetString("name"), "x");
  EXPECT_EQ(analytics.GetString("missing"), "");
  EXPECT_FALSE(analytics.Activate()) << "nothing new fetched";
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, AValuesFileThatDoesNotReadIsNamed)
{
  engine::Scene scene;
  auto& analytics = scene.System<Analytics>();
  const auto dir = test_support::TestTempDir("analytics");
  std::filesystem::create_directories(dir);
  // In turn: valid JSON with the wrong top level, an object with a value of the wrong type, and
  // text cut short.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"[1,2]", "expected an object"},
      {"{\"coins\": [1]}", "\"coins\": expected a string"},
      {"{", "not JSON"},
  };
  for (const auto& [text, message] : bad)
  {
    const auto file = dir / "values.json";
    std::ofstream(file) << text;
    // Declared inside the loop so that a message from an earlier case can't satisfy a later one.
    std::string error;
    EXPECT_FALSE(analytics.UseValuesFile(file, &error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_NE(error.find("values.json"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(analytics.UseValuesFile(dir / "none.json", &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, ActivatedValuesAreKeptForTheNextLaunchAndABadFileIsNamed)
{
  const auto dir = test_support::TestTempDir("analytics-keep");
  // The test never creates "kept" itself; the folder has to exist once the values have been
  // activated.
  const auto file = dir / "kept" / "remote_values.json";
  {
    engine::Scene scene;
    auto& analytics = scene.System<Analytics>();
    std::string error;
    ASSERT_TRUE(analytics.KeepActivatedValuesIn(file, &error)) << "no file yet is fine";
    analytics.SetDefaults({{"coins", "200"}});
    // The source answers within the call, so the status can be read right after FetchAsync.
    analytics.SetFetchSource([](auto done) { done(Analytics::Values{{"coins", "true"}}); });
    analytics.FetchAsync({});
    EXPECT_EQ(analytics.LastFetchStatus(), Analytics::FetchStatus::Success);
    ASSERT_TRUE(analytics.Activate());
    EXPECT_EQ(analytics.GetLong("coins"), 1) << "\"true\" reads 1";
  }
  {
    engine::Scene scene;
    auto& analytics = scene.System<Analytics>();
    analytics.SetDefaults({{"coins", "200"}});
    std::string error;
    ASSERT_TRUE(analytics.KeepActivatedValuesIn(file, &error)) << error;
    // The raw text comes back, not the 1 that GetLong made of it, and it wins over the default
    // 200.
    EXPECT_EQ(analytics.GetString("coins"), "true");
  }
  // Overwrites the kept file with an object that lacks its closing brace.
  std::ofstream(file) << "{\"coins\": [1]";
  engine::Scene scene;
  auto& analytics = scene.System<Analytics>();
  analytics.SetDefaults({{"coins", "200"}});
  std::string error;
  EXPECT_FALSE(analytics.KeepActivatedValuesIn(file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // A kept file that fails to load leaves the defaults in force.
  EXPECT_EQ(analytics.GetLong("coins"), 200);
  std::filesystem::remove_all(dir);
}
