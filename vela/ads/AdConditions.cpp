/*
 * Decides whether an interstitial may be shown now, and turns that decision into log text. The
 * display, reward and game-played notifications update a few timestamps and a counter, and
 * GetCurrentConditionState weighs these against the configured limits. The yes/no answer and the
 * status strings both start from that one evaluation, so a change to the rule belongs there. Times
 * are readings of the attached scene's unscaled clock, while the fact that a first interstitial
 * was seen also goes to preference storage and so outlasts the session.
 */
#include "vela/ads/AdConditions.h"

#include "engine/core/Scene.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaRuntime.h"

#include <cmath>
#include <stdexcept>

namespace vela
{
namespace
{
// "{0:0}": no decimals, halves away from zero.
std::string Whole(float seconds)
{
  // 2.5 gives "3" and 2.4 gives "2".
  return std::to_string(static_cast<long long>(std::lround(seconds)));
}
} // namespace

const char* AdConditionStateName(AdConditionState state)
{
  switch (state)
  {
  case AdConditionState::FirstInterstitialReady:
    return "FirstInterstitialReady";
  case AdConditionState::FirstInterstitialEarly:
    return "FirstInterstitialEarly";
  case AdConditionState::InterstitialEarlyNotEnoughGamesPlayed:
    return "InterstitialEarlyNotEnoughGamesPlayed";
  case AdConditionState::EnoughGamesPlayed:
    return "EnoughGamesPlayed";
  case AdConditionState::RewardedWasShownRecently:
    return "RewardedWasShownRecently";
  case AdConditionState::InterstitialReady:
    return "InterstitialReady";
  }
  return "";
}

AdConditions::AdConditions(int32_t delayBeforeFirstInterstitial, int32_t delayBetweenInterstitials,
                           int32_t maxGamesBetweenInterstitialAds, int32_t rewardedGracePeriod)
    : _delayBeforeFirstInterstitial(delayBeforeFirstInterstitial),
      _delayBetweenInterstitials(delayBetweenInterstitials),
      _maxGamesPlayedBetweenInterstitials(maxGamesBetweenInterstitialAds),
      _rewardedGracePeriod(rewardedGracePeriod)
{
  // The key's presence is what counts, not its value. It is read once, here, so the preference
  // store must be in place before this object is built.
  _firstInterstitialDisplayed = PreferenceStorage::Instance().HasKey(kAppLaunchKey);
  Log::Instance().Info("Interstitial ads display conditions set to : " + ToString() +
                           " (first interstitial: " + Log::ToText(_firstInterstitialDisplayed) +
                           ")",
                       ".ctor");
}

float AdConditions::Now()
{
  const engine::Scene* scene = VelaRuntime::CurrentScene();
  return scene ? scene->time().unscaledTime() : 0.0f;
}

AdConditionState AdConditions::GetCurrentConditionState() const
{
  const float now = Now();
  // Tested first, so the grace period holds back even a first interstitial or one that enough
  // games have earned. With a grace of 5, a video finished at 100 s blocks until just before 105
  // s.
  if (_rewardedVideosDelayFullscreen &&
      now - _lastRewardedVideoTime < static_cast<float>(_rewardedGracePeriod))
    return AdConditionState::RewardedWasShownRecently;
  // Until a first interstitial has been seen, the scene's clock alone decides; games played do not
  // shorten this wait.
  if (!_firstInterstitialDisplayed)
    return now < static_cast<float>(_delayBeforeFirstInterstitial)
               ? AdConditionState::FirstInterstitialEarly
               : AdConditionState::FirstInterstitialReady;
  // Either enough time or enough games will do. With limits of 30 s and 3 games and the last
  // interstitial at 100 s, 130 s is ready whatever the count; at 110 s, 3 games are enough and 2
  // are not.
  if (now - _lastInterstitialTime >= static_cast<float>(_delayBetweenInterstitials))
    return AdConditionState::InterstitialReady;
  return _gamesPlayedSinceLastInterstitial >= _maxGamesPlayedBetweenInterstitials
             ? AdConditionState::EnoughGamesPlayed
             : AdConditionState::InterstitialEarlyNotEnoughGamesPlayed;
}

bool AdConditions::AreConditionsMet() const
{
  const AdConditionState state = GetCurrentConditionState();
  Log::Instance().Info(GetCurrentStateToString(), "AreConditionsMet");
  return state == AdConditionState::EnoughGamesPlayed ||
         state == AdConditionState::FirstInterstitialReady ||
         state == AdConditionState::InterstitialReady;
}

void AdConditions::InterstitialDisplayed()
{
  // The flag and the stored key change together, and the store is written just for the first
  // display.
  if (!_firstInterstitialDisplayed)
  {
    _firstInterstitialDisplayed = true;
    PreferenceStorage::Instance().SetInt(kAppLaunchKey, 0);
  }
  // Counter and timestamp restart together, so both routes to the next interstitial are measured
  // from this one.
  _gamesPlayedSinceLastInterstitial = 0;
  _lastInterstitialTime = Now();
}

void AdConditions::RewardedVideoDisplayed(bool completed)
{
  // A video abandoned early does not start the grace period.
  if (!_rewardedVideosDelayFullscreen || !completed)
    return;
  Log::Instance().Info("Rewarded Videos Delay Fullscreen is enabled. Delaying the next "
                       "interstitial by " +
                           std::to_string(_rewardedGracePeriod) + "...",
                       "AdDisplayConditions");
  _lastRewardedVideoTime = Now();
}

std::string AdConditions::ToString() const
{
  return "Ads conditions set to: " + std::to_string(_delayBeforeFirstInterstitial) + "/" +
         std::to_string(_delayBetweenInterstitials) + "/" +
         std::to_string(_maxGamesPlayedBetweenInterstitials);
}

std::string AdConditions::GetCurrentStateToString() const
{
  const AdConditionState state = GetCurrentConditionState();
  return std::string(AdConditionStateName(state)) + " - " + GetCurrentStateStatusString(state);
}

std::string AdConditions::GetCurrentStateStatusString(AdConditionState state) const
{
  const float now = Now();
  // There is no default case, so compilers that check enum switches can point out a newly added
  // state; a value outside the enumeration falls through to the throw.
  switch (state)
  {
  case AdConditionState::FirstInterstitialReady:
  case AdConditionState::FirstInterstitialEarly:
    return Whole(now) + "s/" + Whole(static_cast<float>(_delayBeforeFirstInterstitial)) + "s";
  case AdConditionState::InterstitialEarlyNotEnoughGamesPlayed:
  case AdConditionState::EnoughGamesPlayed:
    // Last interstitial at 100 s, now 112 s, 2 games played: "12s/30s - 2/3" with limits of 30 s
    // and 3 games.
    return Whole(now - _lastInterstitialTime) + "s/" +
           Whole(static_cast<float>(_delayBetweenInterstitials)) + "s - " +
           std::to_string(_gamesPlayedSinceLastInterstitial) + "/" +
           std::to_string(_maxGamesPlayedBetweenInterstitials);
  case AdConditionState::RewardedWasShownRecently:
    return Whole(now - _lastRewardedVideoTime) + "s/" +
           Whole(static_cast<float>(_rewardedGracePeriod)) + "s";
  case AdConditionState::InterstitialReady:
    return Whole(now - _lastInterstitialTime) + "s/" +
           Whole(static_cast<float>(_delayBetweenInterstitials)) + "s";
  }
  throw std::out_of_range("AdConditionState " + std::to_string(static_cast<int>(state)));
}

} // namespace vela
