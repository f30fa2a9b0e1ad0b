/*
 * Exercises the ad facade against a simulated mediation whose networks can be told to fail, delay,
 * expire or stay open. Start initialises the facade and steps the one frame the mediation needs to
 * answer, after which the ads are requested. The tests then step the scene through loading,
 * showing and closing, and check the callbacks, the recorded mediation calls and the analytics
 * events. A default load takes 0.5 s and a shown ad about 3 s, which explains most of the step
 * lengths.
 */
#include "vela/ads/VelaAds.h"

#include "platform/ads/AdMediation.h"
#include "platform/analytics/Analytics.h"
#include "platform/attribution/Attribution.h"
#include "support/VelaFixture.h"
#include "vela/analytics/EventQueue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace vela;
using platform::AdKind;

namespace
{
class VelaAdsTest : public testsupport::VelaFixture
{
protected:
  platform::AdMediation& Mediation() { return scene().System<platform::AdMediation>(); }
  // Switches for the simulated networks ("interstitial:nofill", ...).
  void Switch(const std::string& text)
  {
    // The switches change the simulation of the current scene, so they are applied after NewScene
    // and, where they concern the first load, before Start.
    std::string error;
    ASSERT_TRUE(platform::ApplyAdSwitch(text, Mediation().simulation(), &error)) << error;
  }
  // Initialises the facade with all three units and waits until it requested its ads.
  VelaAds& Start(SessionConsentResult consent = {false, true}, bool nonPersonalised = false)
  {
    // The subscription precedes Init so that the request is not missed. The check expects exactly
    // one, so a test that calls Start again must set _adsRequested back to zero first.
    VelaAds& ads = *VelaAds::Instance();
    _requested = ads.AdsRequested.Subscribe([this] { ++_adsRequested; });
    ads.Init("banner-1", "inter-1", "reward-1", consent, nonPersonalised);
    scene().Step();
    EXPECT_EQ(_adsRequested, 1);
    return ads;
  }
  // Leaves out the ad unit id, which CountCalls accepts as a partial match, so loads are counted
  // whatever unit they were for.
  int Loads(const char* kind) { return Mediation().CountCalls(std::string("load ") + kind); }

  engine::Connection _requested;
  int _adsRequested = 0;
};
} // namespace

TEST_F(VelaAdsTest, ABannerAskedForBeforeStartUpIsShownWhenTheAdsAreRequested)
{
  VelaAds& ads = *VelaAds::Instance();
  float shownHeight = 0.0f;
  ads.ShowBanner([&](float h) { shownHeight = h; });
  EXPECT_FALSE(ads.IsBannerShowing());
  Start();
  EXPECT_FALSE(ads.IsBannerShowing()) << "asked for, not loaded yet";
  scene().StepSeconds(0.6f);
  EXPECT_TRUE(ads.IsBannerShowing());
  EXPECT_EQ(Mediation().VisibleBanner(), "banner-1");
  EXPECT_FLOAT_EQ(shownHeight, 50.0f);
  // Initialisation comes first: the early ShowBanner was only remembered and sent nothing to the
  // mediation.
  EXPECT_EQ(Mediation().calls().front(), "initialize banner-1");

  ads.HideBanner();
  EXPECT_FALSE(Mediation().VisibleBanner());
  ads.ShowBanner({});
  scene().StepSeconds(0.6f);
  EXPECT_EQ(Mediation().VisibleBanner(), "banner-1");
}

TEST_F(VelaAdsTest, HidingARememberedBannerCancelsItAndConsentReachesTheMediation)
{
  VelaAds& ads = *VelaAds::Instance();
  ads.ShowBanner({});
  ads.HideBanner();
  Start({true, false}, true);
  // Twice the load time, so a banner that had not been cancelled would be on screen by now.
  scene().StepSeconds(1.0f);
  EXPECT_FALSE(ads.IsBannerShowing());
  EXPECT_EQ(Mediation().CountCalls("show banner"), 0);
  EXPECT_EQ(Mediation().userConsent(), false);
  EXPECT_EQ(Mediation().config()->extras.at("npa"), "1");
}

TEST_F(VelaAdsTest, AnInterstitialShowsWhenLoadedCompletesOnceAndTheNextOneIsRequested)
{
  VelaAds& ads = Start();
  int completions = 0;
  // The second argument skips the ad conditions but not the need for a loaded ad. Nothing is shown
  // here and the callback is dropped, as it is in the refused call further down; that is why
  // completions ends at 1 after three calls.
  ads.ShowInterstitial([&] { ++completions; }, true);
  EXPECT_EQ(Mediation().CountCalls("show interstitial"), 0) << "nothing loaded yet";
  scene().StepSeconds(0.6f);
  ASSERT_TRUE(ads.IsInterstitialAvailable());

  ads.ShowInterstitial([&] { ++completions; }, false);
  EXPECT_EQ(Mediation().CountCalls("show interstitial"), 0) << "a fresh install waits 30 s";
  ads.ShowInterstitial([&] { ++completions; }, true);
  EXPECT_EQ(Mediation().CountCalls("show interstitial"), 1);
  scene().StepSeconds(3.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(PreferenceStorage::Instance().HasKey(AdConditions::kAppLaunchKey));
  EXPECT_EQ(Loads("interstitial"), 2);
  scene().StepSeconds(2.0f); // past the 5 s the conditions give a rewarded video at start
  EXPECT_EQ(ads.GetAdConditions()->GetCurrentConditionState(),
            AdConditionState::InterstitialEarlyNotEnoughGamesPlayed);

  // Impressions reach analytics (SDK and platform) and the attribution SDK's ad revenue.
  EXPECT_EQ(scene().System<platform::Analytics>().CountEvents("interstitial_impression"), 1);
  EXPECT_FALSE(scene().System<platform::Attribution>().adRevenue().empty());
}

TEST_F(VelaAdsTest, AnInterstitialThatFailsToDisplayCompletesOnceButIsNotCounted)
{
  // The ad loads normally and fails only when it is shown.
  Switch("interstitial:showfail");
  VelaAds& ads = Start();
  scene().StepSeconds(0.6f);
  int completions = 0;
  ads.ShowInterstitial([&] { ++completions; }, true);
  scene().StepSeconds(4.0f);
  // The callback runs even so, letting a game that waits for it go on. The conditions key stays
  // unset because no ad was seen, so the delay for a first interstitial still applies.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(AdConditions::kAppLaunchKey));
  EXPECT_EQ(Loads("interstitial"), 2) << "the next ad is requested";
}

TEST_F(VelaAdsTest, RewardedVideosCompleteOnceWithWhetherTheRewardWasEarned)
{
  for (bool reward : {true, false})
  {
    SCOPED_TRACE(reward ? "played to the end" : "closed without reward");
    if (!reward)
    {
      // The second pass needs a new scene and an empty store, or the first pass's reward and
      // stored values would leak into it.
      NewScene();
      PreferenceStorage::Instance().Use(std::make_shared<engine::PreferenceStore>());
      Switch("rewarded:noreward");
    }
    VelaAds& ads = Start();
    std::vector<bool> results;
    ads.ShowRewardedVideo([&](bool r) { results.push_back(r); }, "CoinMultiplier");
    // A rewarded video that is not ready answers false at once, unlike an interstitial, whose
    // callback is dropped.
    EXPECT_EQ(results, std::vector<bool>{false}) << "not loaded yet";
    results.clear();
    scene().StepSeconds(0.6f);
    ads.ShowRewardedVideo([&](bool r) { results.push_back(r); }, "CoinMultiplier");
    scene().StepSeconds(3.5f);
    EXPECT_EQ(results, std::vector<bool>{reward});
    // About 4.1 s have passed, just beyond the 4 s at which the start-up block ends (5 s counted
    // from -1). A recent-video state can therefore come only from an earned reward.
    EXPECT_EQ(ads.GetAdConditions()->GetCurrentConditionState() ==
                  AdConditionState::RewardedWasShownRecently,
              reward);
    EXPECT_EQ(Loads("rewarded"), 2);
    _adsRequested = 0;
  }
}

TEST_F(VelaAdsTest, AnExpiredRewardedAdIsNotLoadedAndTheNextOneIsRequested)
{
  Switch("rewarded:expire=2");
  VelaAds& ads = Start();
  scene().StepSeconds(0.6f);
  ASSERT_TRUE(ads.IsRewardedLoaded(false));
  // Loaded at about 0.5 s, the ad expires at about 2.5 s and is requested again by itself. At 2.6
  // s that load is still under way; it is done by 3.2 s.
  scene().StepSeconds(2.0f);
  EXPECT_EQ(Loads("rewarded"), 2);
  EXPECT_FALSE(ads.IsRewardedLoaded(false)) << "reloading";
  scene().StepSeconds(0.6f);
  EXPECT_TRUE(ads.IsRewardedLoaded(false));
}

TEST_F(VelaAdsTest, FailedLoadsAreRetriedAfterTheLogarithmicBackoff)
{
  for (const char* failure : {"interstitial:loadfail", "interstitial:nofill"})
  {
    SCOPED_TRACE(failure);
    NewScene();
    // Start expects exactly one request, so the count of the pass before has to go.
    _adsRequested = 0;
    Switch(failure);
    Switch("interstitial:delay=0");
    // Unscaled time of every failure and every request that followed.
    std::vector<float> failedAt, requestedAt;
    // Subscribed before Start so that the very first failure is recorded. That keeps the two lists
    // in step: requestedAt[i] answers failedAt[i].
    auto c = Mediation()
                 .Events(AdKind::Interstitial)
                 .LoadFailed.Subscribe([&](const platform::AdEventArgs&)
                                       { failedAt.push_back(scene().time().unscaledTime()); });
    Start();
    // The initial load is already counted here, so the loop records just the requests that follow
    // a failure.
    int seen = Loads("interstitial");
    // Eleven failures have ten waits between them, ln 2 + ln 3 + ... + ln 11, or about 17.5 s. The
    // 60 s limit only ends a run in which the retries stop.
    while (failedAt.size() < 11 && scene().time().unscaledTime() < 60.0f)
    {
      scene().Step();
      if (Loads("interstitial") > seen)
      {
        seen = Loads("interstitial");
        requestedAt.push_back(scene().time().unscaledTime());
      }
    }
    ASSERT_GE(requestedAt.size(), 10u);
    for (int n : {1, 2, 10})
    {
      const float waited = requestedAt[n - 1] - failedAt[n - 1];
      // The waits are ln 2 = 0.69 s after one failure, ln 3 = 1.10 s after two and ln 11 = 2.40 s
      // after ten, give or take two frames.
      EXPECT_NEAR(waited, std::log(n + 1.0f), 2.0f / 60.0f)
          << "after " << n << " failures: failed at " << failedAt[n - 1] << ", requested at "
          << requestedAt[n - 1];
    }
    EXPECT_GE(VelaAds::Instance()->GetInterstitial()->RetryCount(), 10);
    EXPECT_FALSE(VelaAds::Instance()->IsInterstitialAvailable());
  }
}

TEST_F(VelaAdsTest, WithoutAdUnitsTheMediationIsNeverStarted)
{
  VelaAds& ads = *VelaAds::Instance();
  ads.Init("", "", "", {false, true}, false);
  scene().StepSeconds(1.0f);
  EXPECT_FALSE(Mediation().config());
  EXPECT_NE(ads.GetAdConditionsState(), "OrvoAds is not initialized!")
      << "the conditions exist even with ads off";
  int completions = 0;
  ads.ShowInterstitial([&] { ++completions; }, true);
  ads.ShowRewardedVideo([&](bool) { ++completions; }, "Gift");
  // With ads off even the rewarded callback stays silent, where an initialised facade would answer
  // false.
  EXPECT_EQ(completions, 0);
}

TEST_F(VelaAdsTest, ABannerWithoutFillIsHiddenAgain)
{
  Switch("banner:nofill");
  int showing = 0, hiding = 0;
  // These two events belong to the BannerAd class, not to an instance, so they can be subscribed
  // to before any banner exists. OnAdFailed needs the instance and is set after Start.
  auto s = BannerAd::OnBannerShowing.Subscribe([&] { ++showing; });
  auto h = BannerAd::OnBannerHiding.Subscribe([&] { ++hiding; });
  VelaAds& ads = Start();
  int failures = 0;
  ads.GetBanner()->OnAdFailed = [&] { ++failures; };
  ads.ShowBanner({});
  scene().StepSeconds(0.6f);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(showing, 0);
  // Hiding is reported although the banner never came on screen, so listeners can get a hide
  // without a show before it.
  EXPECT_EQ(hiding, 1);
  EXPECT_FALSE(Mediation().VisibleBanner());
}

TEST_F(VelaAdsTest, ABannerWhoseLoadFailsIsNotShowingAndAsksAgainAfterTheBackoff)
{
  Switch("banner:nofill");
  VelaAds& ads = Start();
  ads.ShowBanner({});
  scene().StepSeconds(0.6f);
  EXPECT_FALSE(ads.IsBannerShowing());
  EXPECT_EQ(ads.GetBanner()->RetryCount(), 1);

  // It failed 0.1 s ago: ln 2 s of back-off, then 0.5 s of loading.
  Mediation().simulation().banner.fill = true;
  // Since the failure 0.1 + ln 2 + 0.35 s have then passed, 0.05 s short of what is needed; the
  // next 0.1 s goes past it.
  scene().StepSeconds(std::log(2.0f) + 0.35f);
  EXPECT_FALSE(Mediation().VisibleBanner()) << "the back-off and the load take their time";
  scene().StepSeconds(0.1f);
  EXPECT_EQ(Mediation().VisibleBanner(), "banner-1");
  EXPECT_TRUE(ads.IsBannerShowing());
  EXPECT_EQ(ads.GetBanner()->RetryCount(), 0);
  ads.ShowBanner({});
  // One call for the failed attempt and one for the retry. The repeated ShowBanner adds none.
  EXPECT_EQ(Mediation().CountCalls("show banner"), 2) << "already on screen";

  // A hidden banner asks no more.
  Mediation().simulation().banner.fill = false;
  ads.HideBanner();
  ads.DestroyBanner();
  // The unit is changed after DestroyBanner, so the next ShowBanner works with a new banner, which
  // fails once before it is hidden.
  ads.UpdateBannerAdUnit("banner-2");
  ads.ShowBanner({});
  scene().StepSeconds(0.6f);
  ads.HideBanner();
  const int shows = Mediation().CountCalls("show banner");
  // The retry would be due ln 2 = 0.69 s after the failure, so 5 s leaves ample room for one that
  // hiding did not cancel.
  scene().StepSeconds(5.0f);
  EXPECT_EQ(Mediation().CountCalls("show banner"), shows);
}

TEST_F(VelaAdsTest, ASecondInterstitialRequestWhileOneIsOnScreenFindsNoneReady)
{
  // Keeps the ad open until CloseShowing, so the second request can be made while the first ad is
  // on screen.
  Mediation().simulation().autoClose = false;
  VelaAds& ads = Start();
  scene().StepSeconds(0.6f);
  int first = 0, second = 0;
  ads.ShowInterstitial([&] { ++first; }, true);
  EXPECT_FALSE(ads.IsInterstitialAvailable()) << "the ad on screen is spent";
  ads.ShowInterstitial([&] { ++second; }, true);
  EXPECT_EQ(Mediation().CountCalls("show interstitial"), 1);
  // The request that found nothing ready is reported to analytics as a missed opportunity, and its
  // callback is not kept for the next ad.
  EXPECT_EQ(scene().System<platform::Analytics>().CountEvents("missed_opportunity"), 1);
  EXPECT_EQ(Loads("interstitial"), 1) << "no extra ad while one shows";

  scene().StepSeconds(3.1f);
  Mediation().CloseShowing();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(PreferenceStorage::Instance().HasKey(AdConditions::kAppLaunchKey));
  EXPECT_NE(ads.GetAdConditions()->GetCurrentConditionState(),
            AdConditionState::FirstInterstitialEarly);
  // The next interstitial is requested once the shown one has closed, in contrast to rewarded
  // videos, which ask at the reward.
  EXPECT_EQ(Loads("interstitial"), 2);
}

TEST_F(VelaAdsTest, ARewardedAdLoadedBeforeTheVideoClosesStaysAvailable)
{
  Mediation().simulation().autoClose = false;
  VelaAds& ads = Start();
  scene().StepSeconds(0.6f);
  std::vector<bool> results;
  ads.ShowRewardedVideo([&](bool r) { results.push_back(r); }, "CoinMultiplier");
  EXPECT_FALSE(ads.IsRewardedLoaded(false));
  scene().StepSeconds(3.1f); // played to the end: the reward, and the next ad is asked for
  scene().StepSeconds(0.6f);
  ASSERT_TRUE(ads.IsRewardedLoaded(false));
  // Closing comes after the next ad has loaded. It must neither discard that ad nor ask for a
  // third, and it must not report the result a second time.
  Mediation().CloseShowing();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(ads.IsRewardedLoaded(false));
  EXPECT_EQ(Loads("rewarded"), 2);
}

TEST_F(VelaAdsTest, EachMediatedNetworkGetsItsIdUnderItsOwnKey)
{
  // Starts from the current settings so that only the network ids differ. They have to be in use
  // before Start, because Init passes the networks to the mediation.
  VelaSettings settings = VelaSettings::Current();
  settings.MediatedNetworkIds = {{"Kestrel", "k-1"}, {"Heron", "h-1"},  {"Plover", "p-1"},
                                 {"Tern", "t-1"},    {"Avocet", "a-1"}, {"Dunlin", "d-1"},
                                 {"Egret", "e-1"},   {"Ibis", ""}};
  VelaSettings::Use(settings);
  engine::LogCapture log;
  Start();
  using Config = std::map<std::string, std::string>;
  // The keys differ even in case ("appid", "appId", "appID") and must match exactly. "Egret" is
  // unknown and "Ibis" has an empty id, so both are left out, while "SocialAudienceNetwork" is
  // present without an id of its own.
  const std::map<std::string, Config> expected = {
      {"Kestrel", {{"appid", "k-1"}}},         {"Heron", {{"sdk_key", "h-1"}}},
      {"Plover", {{"applicationKey", "p-1"}}}, {"Tern", {{"gameId", "t-1"}}},
      {"Avocet", {{"appId", "a-1"}}},          {"Dunlin", {{"appID", "d-1"}}},
      {"SocialAudienceNetwork", {}},
  };
  EXPECT_EQ(Mediation().config()->networks, expected);
  EXPECT_TRUE(log.Contains("Unknown mediated network \"Egret\""));
}

TEST_F(VelaAdsTest, AFirstLoadTakesTheConfiguredTimeReportedInWholeMilliseconds)
{
  Switch("rewarded:delay=0.3");
  VelaAds& ads = Start();
  // The expected times include the banner's, so it has to be asked for as well.
  ads.ShowBanner({});
  std::map<std::string, int> framesToLoad;
  for (int frame = 1; frame <= 60; ++frame)
  {
    scene().Step();
    // Stores the first frame in which the ad is available; later frames leave the entry alone.
    if (!framesToLoad.count("interstitial") && ads.IsInterstitialAvailable())
      framesToLoad["interstitial"] = frame;
    if (!framesToLoad.count("rewarded") && ads.IsRewardedLoaded(false))
      framesToLoad["rewarded"] = frame;
  }
  // At 60 frames a second, 0.5 s is 30 frames and 0.3 s is 18, counted from the frame after the
  // request. One frame more or less fails the test.
  EXPECT_EQ(framesToLoad, (std::map<std::string, int>{{"interstitial", 30}, {"rewarded", 18}}));
  std::map<std::string, std::string> loadTimes;
  for (const EventBase& e : EventQueue::Instance()->SessionEvents())
    if (e.EventType == "ad_load")
      loadTimes[*e.FindParameter("type")] = *e.FindParameter("load_time");
  // The times are text in seconds, so a value not rounded to milliseconds would show extra digits
  // and fail to match.
  EXPECT_EQ(loadTimes, (std::map<std::string, std::string>{
                           {"banner", "0.5"}, {"interstitial", "0.5"}, {"rewarded", "0.3"}}));
}
