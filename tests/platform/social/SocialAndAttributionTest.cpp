/*
 * Checks two start-up sequences that answer one frame later. Social takes Init, a step and then
 * ActivateApp; Attribution takes Configure, Start and a step, after which the attribution is known
 * and reported to the configured callback.
 */
#include "engine/core/Scene.h"
#include "platform/attribution/Attribution.h"
#include "platform/social/Social.h"

#include <gtest/gtest.h>

TEST(SocialTest, InitAnswersOnTheNextFrameAndActivationNeedsIt)
{
  for (bool fail : {false, true})
  {
    engine::Scene scene;
    auto& social = scene.System<platform::Social>();
    social.failInit = fail;
    int answers = 0;
    // The callback comes on failure too, so a caller has to ask IsInitialized to learn the result.
    social.Init([&] { ++answers; });
    // Too early to count: in the successful case two calls still give one activation.
    social.ActivateApp();
    EXPECT_EQ(answers, 0);
    scene.Step();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(social.IsInitialized(), !fail);
    social.ActivateApp();
    EXPECT_EQ(social.activations(), fail ? 0 : 1);
  }
}

TEST(AttributionTest, StartsOnlyConfiguredAndReportsTheAttribution)
{
  engine::Scene scene;
  auto& attribution = scene.System<platform::Attribution>();
  EXPECT_FALSE(attribution.Start());
  platform::AttributionConfig config;
  config.appToken = "token";
  int changes = 0;
  config.onAttributionChanged = [&](const platform::AttributionInfo& a)
  {
    ++changes;
    EXPECT_EQ(a.network, "Organic");
  };
  attribution.Configure(config);
  EXPECT_TRUE(attribution.Start());
  // Start returning true does not mean that the attribution is there yet; it arrives with the next
  // frame.
  EXPECT_FALSE(attribution.CurrentAttribution());
  scene.Step();
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(attribution.CurrentAttribution());
  attribution.TrackAdRevenue("mediation", "{}");
  attribution.TrackEvent({"abc", {{"network", "x"}}, std::pair{0.01, std::string("USD")}});
  EXPECT_EQ(attribution.adRevenue().size(), 1u);
  EXPECT_EQ(attribution.trackedEvents().at(0).token, "abc");
}
