/*
 * Plays haptic patterns through the scene's system and checks where they arrive. Without a device
 * a play is recorded and, while logPatterns is on, logged; with a device callback set, the pattern
 * goes to the callback and is recorded, and the log stays empty.
 */
#include "platform/haptics/Haptics.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using platform::HapticPattern;
using platform::Haptics;

TEST(HapticsTest, HeadlessPlaysAreRecordedAndLogged)
{
  Scene scene;
  LogCapture log;
  auto& haptics = scene.System<Haptics>();
  haptics.Play(HapticPattern::LightImpact);
  haptics.Play(HapticPattern::Success);
  haptics.Play(HapticPattern::LightImpact);
  EXPECT_EQ(haptics.played(),
            (std::vector<HapticPattern>{HapticPattern::LightImpact, HapticPattern::Success,
                                        HapticPattern::LightImpact}));
  EXPECT_EQ(haptics.PlayCount(HapticPattern::LightImpact), 2);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Haptics: LightImpact", "Haptics: Success",
                                                   "Haptics: LightImpact"}));
  // Logging and recording are separate: the log stays at 3 lines while the record grows to 4.
  haptics.logPatterns = false;
  haptics.Play(HapticPattern::Selection);
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(haptics.played().size(), 4u);
}

TEST(HapticsTest, ADeviceReceivesThePatternsAndBadValuesAreRefused)
{
  Scene scene;
  LogCapture log;
  auto& haptics = scene.System<Haptics>();
  std::vector<HapticPattern> device;
  haptics.SetDevice([&](HapticPattern p) { device.push_back(p); });
  haptics.Play(HapticPattern::HeavyImpact);
  EXPECT_EQ(device, (std::vector<HapticPattern>{HapticPattern::HeavyImpact}));
  EXPECT_TRUE(log.Lines().empty());

  // The value is refused before it reaches the device or the record, so both stay at one entry and
  // the log line is the only trace.
  haptics.Play(static_cast<HapticPattern>(7));
  EXPECT_EQ(device.size(), 1u);
  EXPECT_EQ(haptics.played().size(), 1u);
  EXPECT_TRUE(log.Contains("Haptics: pattern 7 is not a haptic pattern"));
  EXPECT_EQ(platform::HapticPatternName(HapticPattern::MediumImpact), "MediumImpact");
  // Pins the number behind the name, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(HapticPattern::Failure), 3);
}
