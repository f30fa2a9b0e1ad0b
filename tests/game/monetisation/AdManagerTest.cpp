/*
 * Drives the ad manager against a simulated mediation and checks when an ad may play and when the
 * caller's callback runs. A typical test sets the simulation up first, then calls StartAds, steps
 * scene time to a chosen moment and asks the manager for an ad. Results are read from three
 * places: the manager's static flags, the captured log and the mediation's record of show calls.
 * Most waits are picked to fall just before or just after a load, the end of a video or the end of
 * a cool-down, so the order and length of the steps matter.
 */
#include "game/monetisation/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/monetisation/DebugOptions.h"
#include "platform/ads/AdMediation.h"
#include "vela/ads/AdConditions.h"
#include "vela/ads/VelaAds.h"
#include "vela/support/VelaFixture.h"

#include <gtest/gtest.h>

using platform::AdKind;

namespace
{
// The manager over the SDK's facade over the simulated mediation; the ads close by themselves
// once they have played (3 s), a load takes 0.5 s.
class AdManagerTest : public testsupport::VelaFixture
{
protected:
  // The manager has to be awake before the test body runs, because the tests reach it through
  // Instance().
  void SetUp() override
  {
    VelaFixture::SetUp();
    scene().CreateObject("AdManager").AddComponent<AdManager>();
    scene().AwakePending();
  }
  platform::AdMediation& Mediation() { return scene().System<platform::AdMediation>(); }
  // Dereferences the instance without a check, so a manager must already have been created in the
  // current scene.
  AdManager& Manager() { return *AdManager::Instance(); }
  // Call this before StartAds when the first load has to meet the switch, as with
  // "interstitial:nofill". A text that does not parse is a fatal failure, but the ASSERT leaves
  // only this helper and the test body continues.
  void Switch(const std::string& text)
  {
    std::string error;
    ASSERT_TRUE(platform::ApplyAdSwitch(text, Mediation().simulation(), &error)) << error;
  }
  // The facade with all three units, its ads requested and loaded.
  void StartAds()
  {
    // The load takes 0.5 s, so the 0.6 s stepped after this leaves the ads loaded but only about
    // 0.1 s old.
    vela::VelaAds::Instance()->Init("banner-1", "inter-1", "reward-1", {false, true}, false);
    scene().StepSeconds(0.6f);
  }
  // Steps until `seconds` of real time have passed since start-up.
  void RunUntil(float seconds)
  {
    // The target is an absolute time, not a duration: RunUntil(31) right after StartAds steps
    // about 30.4 s. A time already passed returns at once, and the end can overshoot by a part of
    // one step.
    while (scene().time().unscaledTime() < seconds)
      scene().Step();
  }
  // The count runs on through a test, so a second show is expected as 2. It counts attempts: a
  // show that fails to display is included.
  int Shows(const char* kind) { return Mediation().CountCalls(std::string("show ") + kind); }

  engine::LogCapture log;
};
} // namespace

TEST_F(AdManagerTest, AnInterstitialWaitsThirtySecondsFromStartUpAndFromItsClose)
{
  StartAds();
  ASSERT_TRUE(AdManager::_interstitialAvailable);
  int calls = 0;
  // At 20 s the ad is loaded, so only the 30 s counted from start-up can hold it back.
  RunUntil(20.0f);
  Manager().showInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 1) << "completed at once";
  EXPECT_TRUE(log.Contains("showInterstitial called but cooldown is not reached"));
  EXPECT_EQ(Shows("interstitial"), 0);

  RunUntil(31.0f);
  EXPECT_TRUE(Manager().canShowInterstitialAd());
  Manager().showInterstitial([&] { ++calls; });
  EXPECT_TRUE(log.Contains("Do SHOW ADS"));
  EXPECT_EQ(Shows("interstitial"), 1);
  EXPECT_EQ(calls, 1) << "waits for the close";
  Manager().showInterstitial([&] { ++calls; });
  EXPECT_EQ(Shows("interstitial"), 1) << "a request while one is pending is ignored";
  // The ad plays for 3 s, so it has closed about 0.1 s before this step ends.
  scene().StepSeconds(3.1f);
  // One call came from the refused request at 20 s and one from this close. Had the ignored
  // request kept its callback, the count would be 3.
  EXPECT_EQ(calls, 2);
  // The next load needs 0.5 s and only about 0.1 s has passed since the close.
  EXPECT_FALSE(AdManager::_interstitialAvailable);
  const float closed = AdManager::_lastInterstitialTime;
  EXPECT_NEAR(closed, 34.1f, 0.1f);

  // adIntervalChange is 0: the cool-down stays 30 s for every interstitial.
  RunUntil(closed + 29.5f);
  // A null callback is accepted, both when the request is refused here and when the ad plays
  // below.
  Manager().showInterstitial(nullptr);
  EXPECT_EQ(Shows("interstitial"), 1);
  RunUntil(closed + 30.1f);
  Manager().showInterstitial(nullptr);
  EXPECT_EQ(Shows("interstitial"), 2);
  EXPECT_FLOAT_EQ(AdManager::interstitialCooldown, 30.0f);
}

TEST_F(AdManagerTest, AnInterstitialNotLoadedCompletesAtOnce)
{
  Switch("interstitial:nofill");
  StartAds();
  // Past the start-up cool-down, so the missing ad is the only reason left for completing without
  // a show.
  RunUntil(31.0f);
  int calls = 0;
  Manager().showInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("*******************INTERSTITIAL NOT READY*******************"));
}

TEST_F(AdManagerTest, AnInterstitialThatFailsToDisplayEndsTheRequestAndSpendsTheAd)
{
  Switch("interstitial:showfail");
  StartAds();
  RunUntil(31.0f);
  int calls = 0;
  Manager().showInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 1) << "the caller is completed";
  EXPECT_FALSE(AdManager::_interstitialAvailable);
  // The next request is not ignored as if the first were still pending.
  Mediation().simulation().interstitial.showFails = false;
  // One second covers the 0.5 s load of the next ad.
  scene().StepSeconds(1.0f);
  ASSERT_TRUE(AdManager::_interstitialAvailable) << "the unit loaded its next ad";
  Manager().showInterstitial([&] { ++calls; });
  // The second attempt comes only about 1 s after the failed one, at roughly 32 s. That it goes
  // through shows that a failed display does not start a new cool-down.
  EXPECT_EQ(Shows("interstitial"), 2);
}

TEST_F(AdManagerTest, EachRewardedTypePaysOnceOnTheRewardEventAndBlocksInterstitials)
{
  StartAds();
  for (RewardedTypes type : {RewardedTypes::FreeGold, RewardedTypes::CoinMultiplier,
                             RewardedTypes::FloorUpgrade, RewardedTypes::Gift})
  {
    SCOPED_TRACE(RewardedTypeName(type));
    // Gives the first video, and later the one loaded after the previous round, time to be ready.
    scene().StepSeconds(1.0f);
    ASSERT_TRUE(AdManager::_rewardedAvailable);
    int paid = 0;
    Manager().showRewarded([&] { ++paid; }, type);
    EXPECT_TRUE(log.Contains(std::string("************ SHOWING REWARDED*************") +
                             RewardedTypeName(type)));
    EXPECT_TRUE(AdManager::rewardedOpened);
    // 2.9 s and then 0.2 s bracket the end of the 3 s video, so the payout is pinned to the
    // interval between 2.9 s and 3.1 s.
    scene().StepSeconds(2.9f);
    EXPECT_EQ(paid, 0) << "not before the video has played";
    scene().StepSeconds(0.2f);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(AdManager::rewardedOpened) << "closed";
    scene().StepSeconds(5.0f);
    EXPECT_EQ(paid, 1);
  }
  // The last payout at R blocks interstitials until R + 30 s.
  const float paidAt = AdManager::_lastInterstitialTime;
  // Each round takes 9.1 s, so the last payout falls at about 31.9 s. The start-up cool-down is
  // over by then, and only the payout can still block at about 61.4 s.
  RunUntil(paidAt + 29.5f);
  Manager().showInterstitial(nullptr);
  EXPECT_EQ(Shows("interstitial"), 0);
  RunUntil(paidAt + 30.1f);
  Manager().showInterstitial(nullptr);
  EXPECT_EQ(Shows("interstitial"), 1);
}

TEST_F(AdManagerTest, NoRewardWithoutTheRewardEventNorForAVideoTheManagerDidNotAskFor)
{
  struct Case
  {
    const char* name;
    const char* adSwitch; // empty: the video plays normally
    bool closeEarly;      // the player closes it before its end
  };
  for (const Case& c :
       {Case{"closed early", "", true}, Case{"no reward", "rewarded:noreward", false},
        Case{"fails to play", "rewarded:showfail", false}})
  {
    SCOPED_TRACE(c.name);
    // The new scene does not hold the manager made in SetUp, so each case creates and wakes its
    // own.
    NewScene();
    scene().CreateObject("AdManager").AddComponent<AdManager>();
    scene().AwakePending();
    if (*c.adSwitch)
      Switch(c.adSwitch);
    StartAds();
    ASSERT_TRUE(AdManager::_rewardedAvailable);
    int paid = 0;
    Manager().showRewarded([&] { ++paid; }, RewardedTypes::Gift);
    // One second into a 3 s video, so closing it here comes before the reward. The other cases run
    // on past its end.
    scene().StepSeconds(1.0f);
    if (c.closeEarly)
      Mediation().CloseShowing();
    scene().StepSeconds(3.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(AdManager::rewardedOpened);

    // The testers' video straight through the facade pays out in the SDK, not in the game.
    Mediation().simulation().rewarded = {};
    // The simulation is back to its defaults, and this leaves time for a video that plays and
    // rewards normally to load.
    scene().StepSeconds(2.0f);
    ASSERT_TRUE(vela::VelaAds::Instance()->IsRewardedLoaded(false));
    DebugOptions::Current().TryShowRewarded();
    // The first of the two is the case's own request, which counts even when it failed to play.
    EXPECT_EQ(Shows("rewarded"), 2) << "the testers' video played";
    scene().StepSeconds(3.5f);
    // A callback left over from the case's own request would be paid by this video's reward event
    // and make this 1.
    EXPECT_EQ(paid, 0);
  }
}

TEST_F(AdManagerTest, ARewardedRequestWithoutAVideoOnlyLogs)
{
  Switch("rewarded:nofill");
  StartAds();
  int paid = 0;
  // Unlike an interstitial's callback, which lets the caller go on and so runs without an ad, this
  // one is the payment and must not run when no video plays.
  Manager().showRewarded([&] { ++paid; }, RewardedTypes::CoinMultiplier);
  EXPECT_TRUE(log.Contains("************ REWARDED NOT LOADED*************"));
  EXPECT_EQ(Shows("rewarded"), 0);
  EXPECT_FALSE(AdManager::rewardedOpened);
  EXPECT_EQ(paid, 0);
}

TEST_F(AdManagerTest, AvailabilityFollowsLoadsExpiriesAndCloses)
{
  int ready = 0;
  engine::Connection readyConnection = AdManager::OnRewardedReady.Subscribe([&] { ++ready; });
  Switch("interstitial:expire=2");
  StartAds();
  EXPECT_TRUE(AdManager::_interstitialAvailable);
  EXPECT_TRUE(AdManager::_rewardedAvailable);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(log.Contains("*************REWARDED VIDEO READY********** :"));
  // The ad was about 0.1 s old after StartAds, so it is now about 2.2 s old and past its 2 s
  // expiry.
  scene().StepSeconds(2.1f);
  EXPECT_FALSE(AdManager::_interstitialAvailable);
  EXPECT_TRUE(log.Contains("OnInterstitialExpiredEvent: inter-1"));

  // The unit asks for its next video on the reward; once that has loaded before the close, the
  // video is available after the close.
  Mediation().simulation().rewarded.loadSeconds = 0.1f;
  Manager().showRewarded([] {}, RewardedTypes::Gift);
  EXPECT_FALSE(AdManager::_rewardedAvailable) << "the shown video is spent";
  Mediation().simulation().autoClose = false;
  // With automatic closing off, the reward comes at 3 s and the next video is loaded at about 3.1
  // s, while the first is still open at 3.5 s.
  scene().StepSeconds(3.5f);
  EXPECT_TRUE(Mediation().showing());
  Mediation().CloseShowing();
  EXPECT_TRUE(AdManager::_rewardedAvailable);
  EXPECT_EQ(ready, 2);
}

TEST_F(AdManagerTest, TheBannerShowsOnceTheAdsAreRequestedUntilTheNoAdsPurchase)
{
  StartAds();
  scene().StepSeconds(0.6f);
  EXPECT_EQ(Mediation().VisibleBanner(), "banner-1");
  EXPECT_TRUE(log.Contains("OnAdLoadedEvent: banner-1 height: 50"));
  Manager().NoAdsBuy();
  EXPECT_FALSE(Mediation().VisibleBanner());
  // Asks the facade directly, past the manager: the purchase has removed the banner unit, not just
  // hidden the banner.
  vela::VelaAds::Instance()->ShowBanner({});
  EXPECT_TRUE(log.Contains("No registered banner unit!"));
}

TEST_F(AdManagerTest, MediationEventsWithoutEffectOnlyLog)
{
  StartAds();
  struct Case
  {
    AdKind kind;
    // A pointer to member lets one loop raise different events on the table of the case's ad kind.
    engine::Event<const platform::AdEventArgs&> platform::AdEvents::*event;
    const char* line;
  };
  for (const Case& c :
       {Case{AdKind::Banner, &platform::AdEvents::Clicked, "OnAdClickedEvent: x"},
        Case{AdKind::Banner, &platform::AdEvents::Expanded, "OnAdExpandedEvent: x"},
        Case{AdKind::Banner, &platform::AdEvents::Collapsed, "OnAdCollapsedEvent: x"},
        Case{AdKind::Rewarded, &platform::AdEvents::LeavingApplication,
             "OnRewardedVideoLeavingApplicationEvent: x"},
        Case{AdKind::Interstitial, &platform::AdEvents::Clicked,
             "************ INTERSTITIAL CLICKED**********"}})
  {
    (Mediation().Events(c.kind).*c.event).Invoke(platform::AdEventArgs{"x"});
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  EXPECT_TRUE(AdManager::_interstitialAvailable);
  EXPECT_TRUE(AdManager::_rewardedAvailable);
}

TEST_F(AdManagerTest, ConsentMirrorsFollowTheMediation)
{
  Manager().UpdateConsentValues();
  EXPECT_EQ(Manager()._currentConsentStatus, platform::ConsentStatus::Unknown);
  EXPECT_TRUE(Manager()._shouldShowConsentDialog);
  EXPECT_FALSE(Manager()._isGdprApplicable.has_value());

  // No UpdateConsentValues follows here, so the mirrors must change through the mediation's own
  // notification.
  Mediation().SetHasUserConsent(true);
  EXPECT_EQ(Manager()._currentConsentStatus, platform::ConsentStatus::Consented);
  EXPECT_TRUE(Manager()._canCollectPersonalInfo);
  EXPECT_FALSE(Manager()._shouldShowConsentDialog);
  Mediation().SetHasUserConsent(false);
  Mediation().SetGdprApplicable(true);
  Manager().UpdateConsentValues();
  EXPECT_EQ(Manager()._currentConsentStatus, platform::ConsentStatus::Denied);
  EXPECT_FALSE(Manager()._canCollectPersonalInfo);
  EXPECT_EQ(Manager()._isGdprApplicable, true);
}

TEST_F(AdManagerTest, TheTestersInterstitialPassesTheManagersCooldownAndStillCountsForTheSdk)
{
  StartAds();
  // At 10 s both the manager's cool-down and the SDK's own conditions still count an interstitial
  // as too early.
  RunUntil(10.0f);
  Manager().showInterstitial(nullptr);
  ASSERT_EQ(Shows("interstitial"), 0) << "inside the manager's cool-down";
  const vela::AdConditions& conditions = *vela::VelaAds::Instance()->GetAdConditions();
  ASSERT_EQ(conditions.GetCurrentConditionState(), vela::AdConditionState::FirstInterstitialEarly);
  DebugOptions::Current().TryShowInter();
  EXPECT_EQ(Shows("interstitial"), 1);
  scene().StepSeconds(3.1f);
  EXPECT_NE(conditions.GetCurrentConditionState(), vela::AdConditionState::FirstInterstitialEarly)
      << "the close told the conditions an interstitial was shown";
}
