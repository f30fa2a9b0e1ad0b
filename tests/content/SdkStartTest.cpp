/*
 * Starts the SDK on a scene and a preference store whose services refuse every request, then
 * checks what the SDK writes to the store, which values it serves and what it lets go of when the
 * scene is destroyed. The preference storage and the device facts are process-wide, so each test
 * resets what it touched before it removes its directory.
 */
#include "content/SdkStart.h"

#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "platform/ads/AdMediation.h"
#include "platform/analytics/Analytics.h"
#include "support/TestTempDir.h"
#include "vela/Vela.h"
#include "vela/analytics/EventBase.h"
#include "vela/analytics/EventQueue.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaRuntime.h"
#include "vela/http/RequestRunner.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
// Settings whose services are down: every request is refused at once (port 1 on loopback).
content::SdkSettings ServicesDown()
{
  content::SdkSettings s;
  s.vela.DebugMode = true;
  s.vela.DevelopmentMode = true;
  s.vela.LocalPorts = {1, 1, 1};
  s.vela.DebugHosts.Analytics = "http://127.0.0.1:1";
  s.vela.CipherKeyVariable = "";
  s.vela.AndroidInterstitialAdUnitId = "sim-interstitial";
  return s;
}
} // namespace

TEST(SdkStartTest, TheSdkWorksOnTheScenesStoreUntilTheSceneHasGone)
{
  const auto dir = test_support::TestTempDir("sdkstart");
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the values are on disk before
  // StartSdk is given the file's path.
  std::ofstream(dir / "values.json") << R"({"coins": 350})";
  content::SdkSettings settings = ServicesDown();
  settings.remoteValues.file = (dir / "values.json").string();
  {
    auto scene = std::make_unique<engine::Scene>();
    scene->application().SetDataDir(dir);
    engine::PreferenceStore store(dir);
    content::StartSdk(*scene, store, settings);
    ASSERT_NE(vela::Vela::Registered(), nullptr);
    // Compares addresses: the SDK has to work on this very store, not on a copy with the same
    // contents.
    EXPECT_EQ(&vela::PreferenceStorage::Instance().Store(), &store);
    EXPECT_FALSE(scene->System<platform::AdMediation>().simulation().autoClose)
        << "ads wait for their close button";
    // Stops as soon as an event has been saved. After 100 rounds it gives up, so a lost event
    // shows as a failed check instead of a hang.
    for (int i = 0; i < 100 && !store.HasKey(vela::Constants::EventData); ++i)
    {
      scene->Step();
      vela::RequestRunner::Instance()->WaitForActivity(20);
    }
    EXPECT_TRUE(store.HasKey(vela::Constants::AnalyticsData)) << "the user record is the game's";
    EXPECT_TRUE(scene->System<platform::AdMediation>().config()) << "ads started";

    // No step runs between the fetch and the assert, so the callback must have been called before
    // FetchAsync returns. The 350 read after Activate is the number written to values.json above.
    bool fetched = false;
    auto& analytics = scene->System<platform::Analytics>();
    analytics.FetchAsync([&](bool ok) { fetched = ok; });
    ASSERT_TRUE(fetched);
    analytics.Activate();
    EXPECT_EQ(analytics.GetLong("coins"), 350);

    // The store outlives the scene here, so its last writes can be checked; the SDK must have let
    // go of it by the time the scene is gone.
    scene.reset();
    EXPECT_NE(&vela::PreferenceStorage::Instance().Store(), &store);
    EXPECT_EQ(vela::VelaRuntime::CurrentScene(), nullptr);
    // A second store opened on the same directory does not share the memory of `store`, so the key
    // has to come from the saved file.
    EXPECT_TRUE(engine::PreferenceStore(dir).HasKey(vela::Constants::EventData))
        << "waiting events are on disk";
  }
  vela::PreferenceStorage::Instance().Use(nullptr);
  std::filesystem::remove_all(dir);
}

TEST(SdkStartTest, EventsReportThePhoneTheShippedSettingsName)
{
  content::SdkSettings shipped;
  std::string error;
  ASSERT_TRUE(content::LoadSdkSettings(
      content::SdkSettingsFile({},
                               std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content" / "data"),
      shipped, &error))
      << error;
  // Kept so that the device facts can be put back below; otherwise later tests in this process
  // would see the phone set here.
  const vela::DeviceFacts saved = vela::Device::Current();
  const auto dir = test_support::TestTempDir("sdkphone");
  std::filesystem::create_directories(dir);
  content::SdkSettings settings = ServicesDown();
  // Takes only the phone from the shipped settings; hosts and ports stay those of ServicesDown.
  settings.device = shipped.device;
  {
    auto scene = std::make_unique<engine::Scene>();
    engine::PreferenceStore store(dir);
    content::StartSdk(*scene, store, settings);
    // Built after StartSdk, with no step in between, so the event must pick up the phone as it is
    // constructed.
    const vela::EventBase event("probe");
    EXPECT_EQ(event.Device.Model, "samsung SM-A546B");
    EXPECT_EQ(event.Device.OperatingSystem, "Android 13");
    // The version field carries the whole name, "Android 13", not a bare "13".
    EXPECT_EQ(event.Device.OperatingSystemVersion, "Android 13");
  }
  vela::Device::Use(saved);
  vela::PreferenceStorage::Instance().Use(nullptr);
  std::filesystem::remove_all(dir);
}
