/*
 * Turns three game moments into calls on the SDK's analytics front. A finished stage goes out as a
 * level event, while floor upgrades and coin claims share SendGeneric, which passes an event name
 * and its integer parameters on unchanged. Each call looks up the SDK instance anew, so an event
 * raised while there is none is dropped, not queued for later.
 */
#include "game/monetisation/AnalyticsManager.h"

#include "vela/analytics/VelaAnalytics.h"

#include <cmath>

namespace
{
// A generic event with its parameters in the order given.
void SendGeneric(const char* type, const vela::ExtraParams& parameters)
{
  if (vela::VelaAnalytics* analytics = vela::VelaAnalytics::Instance())
    analytics->LogGenericEventWithParams(type, parameters);
}
} // namespace

AnalyticsManager& AnalyticsManager::Instance()
{
  static AnalyticsManager instance;
  return instance;
}

void AnalyticsManager::SendLevelWinEvent(int progress, int levelID, float levelTime,
                                         int operationID)
{
  vela::VelaAnalytics* analytics = vela::VelaAnalytics::Instance();
  if (!analytics)
    return;
  // nearbyint rounds halves to even in the default rounding mode.
  const double duration = std::nearbyint(static_cast<double>(levelTime));
  // The status is fixed to Success, so a lost stage has no path through here. A time of 12.5 is
  // sent as 12 and one of 13.5 as 14.
  analytics->LogLevelEvent(progress, levelID, vela::LevelStatus::Success, duration,
                           {{"op", operationID}});
}

void AnalyticsManager::FloorUpgraded(int floor, int upgradeProgress, int currentCoin,
                                     int upgradeCoin)
{
  SendGeneric("floor_upgrade", {{"floor", floor},
                                {"upgradeProgress", upgradeProgress},
                                {"currentCoin", currentCoin},
                                {"upgradeCoin", upgradeCoin}});
}

void AnalyticsManager::RewardedCoin(int oldCoin, int earnCoinAtLevel, int multipliedCoin,
                                    int currentCoin)
{
  SendGeneric("rewarded_coin", {{"oldCoin", oldCoin},
                                {"earnCoinAtLevel", earnCoinAtLevel},
                                {"multipliedCoin", multipliedCoin},
                                {"currentCoin", currentCoin}});
}
