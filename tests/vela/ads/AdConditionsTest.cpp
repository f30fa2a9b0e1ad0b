/*
 * Moves the scene's clock and checks which state AdConditions reports, and so whether an
 * interstitial may be shown. The limits are 30 s before the first interstitial, 30 s between later
 * ones, or 3 games played instead of the second wait. A recent rewarded video overrides them for 5
 * s. A stored key tells a fresh install from a user who has already seen an interstitial.
 */
#include "vela/ads/AdConditions.h"

#include "support/VelaFixture.h"

#include <gtest/gtest.h>

using namespace vela;

namespace
{
// At() steps by the difference to the current time, so the times within one scene have to ascend.
class AdConditionsTest : public testsupport::VelaFixture
{
protected:
  // Steps the scene's clock to `seconds` of unscaled time since start.
  void At(float seconds) { scene().StepSeconds(seconds - scene().time().unscaledTime()); }
};
} // namespace

TEST_F(AdConditionsTest, AFreshInstallWaitsForTheFirstDelay)
{
  AdConditions conditions;
  EXPECT_EQ(conditions.ToString(), "Ads conditions set to: 30/30/3");
  // Counted from -1, 2 s makes 3 s, still under 5; the block ends at 4 s, so by 10 s the 30 s
  // delay decides.
  At(2.0f);
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::RewardedWasShownRecently)
      << "the last rewarded time starts at -1 and the grace period is 5 s";
  At(10.0f);
  EXPECT_EQ(conditions.GetCurrentStateToString(), "FirstInterstitialEarly - 10s/30s");
  EXPECT_FALSE(conditions.AreConditionsMet());
  scene().StepSeconds(20.0f);
  EXPECT_GE(scene().time().unscaledTime(), 30.0f);
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::FirstInterstitialReady);
  EXPECT_TRUE(conditions.AreConditionsMet());
  // Asking for the state stores nothing; the key is written by InterstitialDisplayed.
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(AdConditions::kAppLaunchKey));
}

TEST_F(AdConditionsTest, AfterAnInterstitialTheDelayOrTheGamesCountDecide)
{
  AdConditions conditions;
  At(40.0f);
  conditions.InterstitialDisplayed();
  EXPECT_TRUE(PreferenceStorage::Instance().HasKey(AdConditions::kAppLaunchKey));
  // The interstitial was at 40 s, so 29 s have passed. Three games then open the way one second
  // before the delay would.
  At(69.0f);
  EXPECT_EQ(conditions.GetCurrentStateToString(),
            "InterstitialEarlyNotEnoughGamesPlayed - 29s/30s - 0/3");
  for (int i = 0; i < 3; ++i)
    conditions.GamePlayed();
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::EnoughGamesPlayed);
  EXPECT_TRUE(conditions.AreConditionsMet());
  conditions.InterstitialDisplayed(); // resets the games counter even past the limit
  // The delay starts again at 69 s too, so 30 s later the state is ready with no game played.
  EXPECT_EQ(conditions.GetCurrentConditionState(),
            AdConditionState::InterstitialEarlyNotEnoughGamesPlayed);
  scene().StepSeconds(30.0f);
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::InterstitialReady);

  // A completed rewarded video blocks for 5 s; one closed without reward does not.
  conditions.RewardedVideoDisplayed(false);
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::InterstitialReady);
  conditions.RewardedVideoDisplayed(true);
  EXPECT_EQ(conditions.GetCurrentStateToString(), "RewardedWasShownRecently - 0s/5s");
  scene().StepSeconds(5.0f);
  EXPECT_EQ(conditions.GetCurrentConditionState(), AdConditionState::InterstitialReady);
}

TEST_F(AdConditionsTest, TheFirstInterstitialIsRememberedAcrossLaunches)
{
  {
    // The inner scope ends this object before the next launch, so the stored key is all that can
    // carry over.
    AdConditions first;
    first.InterstitialDisplayed();
  }
  NewScene();
  AdConditions later;
  // The same 10 s gave FirstInterstitialEarly on a fresh install. The delay is now counted from
  // this launch, so it is over at 31 s.
  At(10.0f);
  EXPECT_EQ(later.GetCurrentConditionState(),
            AdConditionState::InterstitialEarlyNotEnoughGamesPlayed);
  At(31.0f);
  EXPECT_EQ(later.GetCurrentConditionState(), AdConditionState::InterstitialReady);
  EXPECT_THROW(later.GetCurrentStateStatusString(static_cast<AdConditionState>(6)),
               std::out_of_range);
}
