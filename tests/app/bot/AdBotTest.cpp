/*
 * Steps a scene with simulated ads through loading, showing and closing, and checks how the bot,
 * the overlay layout and the press handling respond. The fixture puts close and reward events in
 * one list, so their order is compared as well as their number. Time passes by stepping the scene,
 * and a layout is a snapshot to be taken again after a step.
 */
#include "app/bot/AdBot.h"

#include "app/frontend/AdOverlayLayout.h"
#include "engine/core/Scene.h"
#include "platform/ads/AdMediation.h"

#include <gtest/gtest.h>

using platform::AdKind;

namespace
{
const engine::Vec2 kScreen(720.0f, 1280.0f);

struct Fixture
{
  engine::Scene scene;
  platform::AdMediation& ads = scene.System<platform::AdMediation>();
  std::vector<std::string> events;
  // Declared last, so the subscriptions go first on destruction, before the list their handlers
  // write to and the scene.
  engine::Connections c;

  Fixture()
  {
    // With this off an ad stays up after its countdown until a press closes it.
    ads.simulation().autoClose = false;
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded})
    {
      c += ads.Events(k).Hidden.Subscribe([this](const platform::AdEventArgs&)
                                          { events.push_back("closed"); });
      c += ads.Events(k).RewardReceived.Subscribe([this](const platform::AdEventArgs&)
                                                  { events.push_back("reward"); });
    }
  }
  void ShowLoaded(AdKind kind)
  {
    ads.Load(kind, "u");
    scene.StepSeconds(0.6f);
    ads.Show(kind, "u");
  }
};
} // namespace

TEST(AdBotTest, TheBotClosesInterstitialsAndWatchesRewardedVideosToTheEnd)
{
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded})
  {
    // A fresh fixture per kind keeps the first ad's events out of the second comparison.
    Fixture f;
    f.ShowLoaded(kind);
    int framesUp = 0;
    while (app::AttendAds(f.ads, kScreen) && framesUp < 1000)
    {
      f.scene.Step();
      ++framesUp;
    }
    // Three seconds are 180 steps, give or take 3; a run stopped by the 1000-frame cap gives about
    // 16.7 and fails.
    EXPECT_NEAR(framesUp / 60.0f, 3.0f, 0.05f) << "closed as soon as it has played";
    const std::vector<std::string> expected = kind == AdKind::Rewarded
                                                  ? std::vector<std::string>{"reward", "closed"}
                                                  : std::vector<std::string>{"closed"};
    EXPECT_EQ(f.events, expected);
  }
}

TEST(AdBotTest, TheOverlayTakesEveryPressAndItsCloseButtonFollowsTheCountdown)
{
  Fixture f;
  f.ShowLoaded(AdKind::Interstitial);
  app::AdOverlayLayout layout = app::LayoutAds(f.ads, kScreen);
  ASSERT_TRUE(layout.fullScreen);
  EXPECT_EQ(layout.countdown, "3");
  EXPECT_FALSE(layout.closeEnabled);
  EXPECT_TRUE(app::PressAds(f.ads, kScreen, layout.closeButton.Center())) << "taken, not closed";
  EXPECT_TRUE(f.ads.showing());
  f.scene.StepSeconds(3.1f);
  layout = app::LayoutAds(f.ads, kScreen);
  EXPECT_TRUE(layout.closeEnabled);
  EXPECT_TRUE(app::PressAds(f.ads, kScreen, {10.0f, 10.0f}));
  EXPECT_TRUE(f.ads.showing()) << "only the close button closes";
  EXPECT_TRUE(app::PressAds(f.ads, kScreen, layout.closeButton.Center()));
  EXPECT_FALSE(f.ads.showing());
  EXPECT_FALSE(app::PressAds(f.ads, kScreen, {10.0f, 10.0f})) << "no ad: the game gets it";

  // A rewarded video may be skipped; skipping pays nothing.
  f.ShowLoaded(AdKind::Rewarded);
  layout = app::LayoutAds(f.ads, kScreen);
  EXPECT_EQ(layout.closeLabel, "Skip");
  app::PressAds(f.ads, kScreen, layout.closeButton.Center());
  // The first "closed" is the interstitial's from above, as the fixture is shared.
  EXPECT_EQ(f.events, (std::vector<std::string>{"closed", "closed"}));
}

TEST(AdBotTest, TheBannerIsAStripAtTheBottomCentre)
{
  Fixture f;
  f.ads.ShowBanner("b");
  EXPECT_FALSE(app::LayoutAds(f.ads, kScreen).banner) << "not loaded yet";
  f.scene.StepSeconds(0.6f);
  const auto banner = app::LayoutAds(f.ads, kScreen).banner;
  ASSERT_TRUE(banner);
  EXPECT_FLOAT_EQ(banner->min.y, 0.0f);
  EXPECT_FLOAT_EQ(banner->max.x - banner->min.x, 320.0f * 2.0f); // 2 px per dp on 720 px
  EXPECT_FLOAT_EQ(banner->max.y, 50.0f * 2.0f);
  // The edges sum to the screen width when centred: 40 + 680 = 720.
  EXPECT_FLOAT_EQ(banner->min.x + banner->max.x, kScreen.x);
}
