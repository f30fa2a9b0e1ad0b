/*
 * Drives the device system with a DeviceSimulation instead of real hardware: a test fills the
 * struct, hands it over with Use and steps the scene so that delayed answers can arrive. Pause
 * changes come back through an event, and store pages end up as addresses in the scene's
 * application.
 */
#include "platform/device/NativeDevice.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using platform::NativeDevice;

namespace
{
// Keeps what one callback received. The id is copied, since the callback gets it by reference.
struct Answer
{
  std::string id;
  bool tracking;
};
} // namespace

TEST(NativeDeviceTest, AdvertisingIdAnswersOnALaterFrameWithTheTrackingFlag)
{
  for (bool limited : {false, true})
  {
    engine::Scene scene;
    auto& device = scene.System<NativeDevice>();
    platform::DeviceSimulation sim;
    sim.limitedTracking = limited;
    // With 2 frames the first Step leaves the request open and the second one answers it.
    sim.advertisingIdFrames = 2;
    device.Use(sim);
    std::vector<Answer> answers;
    ASSERT_TRUE(device.RequestAdvertisingIdentifierAsync(
        [&](const std::string& id, bool tracking, const std::string&) {
          answers.push_back({id, tracking});
        }));
    EXPECT_TRUE(answers.empty()) << "the answer never comes inside the request";
    scene.Step();
    EXPECT_TRUE(answers.empty());
    scene.Step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, sim.advertisingId);
    // The flag is the inverse of the setting: limitedTracking true must arrive as tracking false.
    EXPECT_EQ(answers[0].tracking, !limited);
    scene.StepFrames(5);
    EXPECT_EQ(answers.size(), 1u);
  }
}

TEST(NativeDeviceTest, ARefusedRequestNeverAnswers)
{
  engine::Scene scene;
  auto& device = scene.System<NativeDevice>();
  platform::DeviceSimulation sim;
  sim.refuseAdvertisingId = true;
  device.Use(sim);
  int calls = 0;
  // A refusal is told by the return value alone; the callback is not used to report it, even
  // though it has a string to spare.
  EXPECT_FALSE(device.RequestAdvertisingIdentifierAsync(
      [&](const std::string&, bool, const std::string&) { ++calls; }));
  scene.StepFrames(5);
  EXPECT_EQ(calls, 0);
}

TEST(NativeDeviceTest, PauseIsRaisedOnChangesOnlyAndAddressesReachTheApplication)
{
  engine::Scene scene;
  auto& device = scene.System<NativeDevice>();
  std::vector<bool> pauses;
  auto c = device.OnApplicationPause.Subscribe([&](bool p) { pauses.push_back(p); });
  device.SetApplicationPaused(true);
  device.SetApplicationPaused(true);
  device.SetApplicationPaused(false);
  // The second true repeats the current state and raises nothing, so three calls leave two
  // entries.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

  device.OpenStorePage("com.example.other");
  EXPECT_EQ(scene.application().openedUrls(),
            (std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.example.other"}));

  platform::DeviceSimulation sim;
  sim.installedPackages = {"com.example.other"};
  device.Use(sim);
  EXPECT_TRUE(device.IsPackageInstalled("com.example.other"));
  // This is only the beginning of the installed name, so a lookup by prefix would fail here.
  EXPECT_FALSE(device.IsPackageInstalled("com.example"));
  device.SetReachable(false);
  EXPECT_FALSE(device.IsReachable());
}
