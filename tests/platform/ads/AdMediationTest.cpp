/*
 * Runs the simulated ad mediation through loading, showing and closing, and compares the events it
 * raises, in order, with the expected lists. Switch texts are read into a simulation, which is
 * handed over with Use before anything loads. Time passes only through the scene's steps, so
 * delays, expiry and play time are exact to within a frame.
 */
#include "platform/ads/AdMediation.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::AdKind;
using platform::AdMediation;

namespace
{
// Records every global event of one kind as "event:id".
struct EventLog
{
  std::vector<std::string> lines;
  engine::Connections connections;

  void Listen(AdMediation& ads, AdKind kind)
  {
    auto& e = ads.Events(kind);
    // Each handler captures this, so the log must stay where it is while the connections live. The
    // name is kept as a bare pointer, which is fine for the literals passed below.
    auto add = [this](const char* name)
    {
      // The inner brackets make a string first; adding ":" straight to name would add two pointers
      // and not compile.
      return [this, name](const platform::AdEventArgs& a)
      { lines.push_back(name + (":" + a.adUnitId)); };
    };
    connections += e.Loaded.Subscribe(add("loaded"));
    connections += e.LoadFailed.Subscribe(add("load-failed"));
    connections += e.Displayed.Subscribe(add("displayed"));
    connections += e.DisplayFailed.Subscribe(add("display-failed"));
    connections += e.Hidden.Subscribe(add("hidden"));
    connections += e.Expired.Subscribe(add("expired"));
    connections += e.RewardReceived.Subscribe(add("reward"));
  }
};
} // namespace

// One full-screen ad loaded, shown and played to the end, under each switch.
TEST(AdMediationTest, EverySwitchDrivesItsPath)
{
  struct Case
  {
    const char* name;
    AdKind kind;
    std::string adSwitch; // empty: the normal behaviour
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"fill", AdKind::Interstitial, "", {"loaded:u", "displayed:u", "hidden:u"}},
      {"no fill",
       AdKind::Interstitial,
       "interstitial:nofill",
       {"load-failed:u", "display-failed:u"}},
      {"load failure",
       AdKind::Rewarded,
       "rewarded:loadfail",
       {"load-failed:u", "display-failed:u"}},
      {"show failure",
       AdKind::Interstitial,
       "interstitial:showfail",
       {"loaded:u", "display-failed:u"}},
      {"rewarded pays out",
       AdKind::Rewarded,
       "",
       {"loaded:u", "displayed:u", "reward:u", "hidden:u"}},
      {"closed without reward",
       AdKind::Rewarded,
       "rewarded:noreward",
       {"loaded:u", "displayed:u", "hidden:u"}},
      {"expiry",
       AdKind::Rewarded,
       "rewarded:expire=0.2",
       {"loaded:u", "expired:u", "display-failed:u"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new scene for each case gives a new mediation system, so no loaded ad carries over.
    engine::Scene scene;
    auto& ads = scene.System<AdMediation>();
    platform::AdMediationSimulation sim;
    std::string error;
    if (!c.adSwitch.empty())
    {
      ASSERT_TRUE(platform::ApplyAdSwitch(c.adSwitch, sim, &error)) << error;
    }
    ads.Use(sim);
    EventLog log;
    log.Listen(ads, c.kind);
    // Listening has to start before this call, or early events would be missed. In the expiry case
    // the ad loads at 0.5 s and is gone before the show at 1 s, so the show fails.
    ads.Load(c.kind, "u");
    scene.StepSeconds(1.0f); // load (0.5 s) and, with the switch, expiry
    ads.Show(c.kind, "u");   // without a loaded ad it fails to display
    scene.StepSeconds(3.5f); // plays 3 s, then closes by itself
    EXPECT_EQ(log.lines, c.expected);
    // Holds for the failing cases as well: a show that fails leaves nothing on screen.
    EXPECT_FALSE(ads.showing().has_value());
  }
}

TEST(AdMediationTest, LoadDelayAndTheCloseButton)
{
  engine::Scene scene;
  auto& ads = scene.System<AdMediation>();
  platform::AdMediationSimulation sim;
  sim.autoClose = false;
  // The switch changes only its own setting in the given simulation, so autoClose stays off. The
  // error pointer may be null.
  ASSERT_TRUE(platform::ApplyAdSwitch("rewarded:delay=2", sim, nullptr));
  ads.Use(sim);
  EventLog log;
  log.Listen(ads, AdKind::Rewarded);
  ads.Load(AdKind::Rewarded, "r");
  scene.StepSeconds(1.9f);
  EXPECT_FALSE(ads.IsReady(AdKind::Rewarded, "r"));
  scene.StepSeconds(0.2f);
  ASSERT_TRUE(ads.IsReady(AdKind::Rewarded, "r"));

  // Closed early: no reward.
  ads.Show(AdKind::Rewarded, "r");
  scene.StepSeconds(1.0f);
  ASSERT_TRUE(ads.showing().has_value());
  // One of the 3 s has played, so about 2 s remain and the reward is not yet earned.
  EXPECT_GT(ads.showing()->remainingSeconds, 1.5f);
  ads.CloseShowing();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"loaded:r", "displayed:r", "hidden:r"}));

  // Without auto-close the ad waits for its button after paying out.
  ads.Load(AdKind::Rewarded, "r");
  scene.StepSeconds(2.1f);
  ads.Show(AdKind::Rewarded, "r");
  // Far longer than the 3 s of play, so an ad that closed by itself would be gone by now.
  scene.StepSeconds(10.0f);
  ASSERT_TRUE(ads.showing().has_value());
  EXPECT_TRUE(ads.showing()->rewarded);
  ads.CloseShowing();
  // The log still holds the first showing's events, so only the newest line is compared.
  EXPECT_EQ(log.lines.back(), "hidden:r");
}

TEST(AdMediationTest, BannerShowsAfterLoadingAndHides)
{
  engine::Scene scene;
  auto& ads = scene.System<AdMediation>();
  float height = 0.0f;
  auto c = ads.Events(AdKind::Banner)
               .Loaded.Subscribe([&](const platform::AdEventArgs& a) { height = a.height; });
  int impressions = 0;
  auto i = ads.OnImpressionTracked.Subscribe(
      [&](const platform::ImpressionData& d)
      {
        ++impressions;
        EXPECT_EQ(d.adFormat, "Banner");
        EXPECT_FALSE(d.json.empty());
      });
  ads.CreateBanner("b", 320, 50);
  // Asked for before the banner has loaded: the request is remembered and takes effect once
  // loading ends at about 0.5 s.
  ads.ShowBanner("b");
  EXPECT_FALSE(ads.VisibleBanner());
  scene.StepSeconds(0.6f);
  EXPECT_EQ(ads.VisibleBanner(), "b");
  EXPECT_FLOAT_EQ(height, 50.0f);
  EXPECT_EQ(impressions, 1);
  ads.HideBanner("b");
  EXPECT_FALSE(ads.VisibleBanner());
}

TEST(AdMediationTest, SwitchesThatDoNotReadAreRefusedByName)
{
  // Each text breaks one part of the form. A word and a negative number get the same message, as
  // neither is an acceptable duration.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"interstitial", "expected KIND:SWITCH"},
      {"video:nofill", "unknown ad kind \"video\""},
      {"banner:sometimes", "unknown switch \"sometimes\""},
      {"rewarded:delay=soon", "\"delay\" needs a number"},
      {"rewarded:expire=-1", "\"expire\" needs a number"},
      {"rewarded:nofill=1", "takes no value"},
  };
  for (const auto& [text, message] : bad)
  {
    platform::AdMediationSimulation sim;
    std::string error;
    EXPECT_FALSE(platform::ApplyAdSwitch(text, sim, &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
    // The message must also quote the whole switch, so that a user who passed several can tell
    // which one was refused.
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
}
