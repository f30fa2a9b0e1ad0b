#pragma once

#include <cstdint>
#include <string>

namespace vela
{

// Whether an interstitial may be shown now, and why.
enum class AdConditionState : int32_t
{
  FirstInterstitialReady = 0,
  FirstInterstitialEarly = 1,
  InterstitialEarlyNotEnoughGamesPlayed = 2,
  EnoughGamesPlayed = 3,
  RewardedWasShownRecently = 4,
  InterstitialReady = 5,
};

// The enumeration's name; "" outside it.
const char* AdConditionStateName(AdConditionState state);

// The SDK's rule book for interstitials: counters and timestamps in unscaled seconds since start
// (the attached scene's clock; 0 when no scene runs). Whether an interstitial was ever shown on
// this device is the presence of the preference key "Orvo.Ads.Interstitial.AppLaunch".
class AdConditions
{
public:
  static constexpr const char* kAppLaunchKey = "Orvo.Ads.Interstitial.AppLaunch";

  AdConditions() : AdConditions(30, 30, 3, 5) {}
  AdConditions(int32_t delayBeforeFirstInterstitial, int32_t delayBetweenInterstitials,
               int32_t maxGamesBetweenInterstitialAds, int32_t rewardedGracePeriod);

  AdConditionState GetCurrentConditionState() const;
  // Logs the state; true for FirstInterstitialReady, EnoughGamesPlayed and InterstitialReady.
  bool AreConditionsMet() const;
  void InterstitialDisplayed();
  void RewardedVideoDisplayed(bool completed);
  void GamePlayed() { ++_gamesPlayedSinceLastInterstitial; }

  // "Ads conditions set to: 30/30/3".
  std::string ToString() const;
  // "InterstitialReady - 42s/30s".
  std::string GetCurrentStateToString() const;
  // Throws std::out_of_range for a value outside the enumeration.
  std::string GetCurrentStateStatusString(AdConditionState state) const;

private:
  static float Now();

  int32_t _delayBeforeFirstInterstitial;
  int32_t _delayBetweenInterstitials;
  int32_t _maxGamesPlayedBetweenInterstitials;
  int32_t _rewardedGracePeriod;
  bool _firstInterstitialDisplayed = false;
  int32_t _gamesPlayedSinceLastInterstitial = 0;
  float _lastInterstitialTime = -1.0f;
  bool _rewardedVideosDelayFullscreen = true;
  float _lastRewardedVideoTime = -1.0f;
};

} // namespace vela
