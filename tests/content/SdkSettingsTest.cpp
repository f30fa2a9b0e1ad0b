/*
 * Loads the SDK settings from JSON and checks both what is accepted and what is refused. The first
 * two tests read the files in the source tree through STITCHWORKS_SOURCE_DIR, so an edit to those
 * files can fail them. The last one writes small broken files into a temporary directory and
 * checks the error text and the settings left behind.
 */
#include "content/SdkSettings.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using content::LoadSdkSettings;
using content::SdkSettings;

TEST(SdkSettingsTest, TheShippedSettingsTalkToTheStandInAndNameSimulatorUnits)
{
  SdkSettings s;
  std::string error;
  ASSERT_TRUE(
      LoadSdkSettings(content::SdkSettingsFile({}, std::filesystem::path(STITCHWORKS_SOURCE_DIR) /
                                                       "content" / "data"),
                      s, &error))
      << error;
  EXPECT_EQ(s.vela.LocalHost, "127.0.0.1");
  EXPECT_TRUE(s.vela.DevelopmentMode);
  // rfind with position 0 can match only at the very start, so it works as a prefix test: "sim-x"
  // gives 0, while "my-sim-x" gives npos.
  for (const std::string* id : {&s.vela.AndroidBannerAdUnitId, &s.vela.AndroidInterstitialAdUnitId,
                                &s.vela.AndroidRewardedVideoAdUnitId})
    EXPECT_EQ(id->rfind("sim-", 0), 0u) << *id;
  EXPECT_TRUE(s.device.reachable);
  EXPECT_FLOAT_EQ(s.ads.rewarded.playSeconds, 5.0f);
}

TEST(SdkSettingsTest, BothShippedFilesNameAPhoneModelAndItsSystem)
{
  const auto dir = std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content" / "data" / "vela";
  for (const char* name : {"VelaSettings.json", "VelaSettings.production.json"})
  {
    SdkSettings s;
    std::string error;
    ASSERT_TRUE(LoadSdkSettings(dir / name, s, &error)) << error;
    EXPECT_EQ(s.device.model, "samsung SM-A546B") << name;
    EXPECT_EQ(s.device.operatingSystem, "Android 13") << name;
  }
}

TEST(SdkSettingsTest, ASpoiltFileIsRefusedNamingTheFileAndTheField)
{
  const testsupport::TempDir tempDir("sdksettings");
  const auto& dir = tempDir.path();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"LogLevel": 7})", "LogLevel: expected 0 (Error) to 3 (Debug)"},
      {R"({"OrvoGameId": 3})", "OrvoGameId: expected a string"},
      {R"({"Device": {"reachable": "yes"}})", "Device.reachable: expected"},
      {R"({"Ads": {"rewarded": {"playSeconds": "long"}}})", "Ads.rewarded.playSeconds: expected"},
      {R"({"DebugMode": true,)", "not valid JSON"},
  };
  for (const auto& [text, message] : cases)
  {
    // Each case reuses this one name. The unnamed stream below truncates the old text and closes
    // at its semicolon, so the load reads the finished file.
    const auto file = dir / "settings.json";
    std::ofstream(file) << text;
    SdkSettings s;
    // A marker that no case text contains, so a partly applied load would show.
    s.vela.OrvoGameId = "kept";
    std::string error;
    EXPECT_FALSE(LoadSdkSettings(file, s, &error)) << text;
    EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_EQ(s.vela.OrvoGameId, "kept") << "untouched on failure";
  }
}
