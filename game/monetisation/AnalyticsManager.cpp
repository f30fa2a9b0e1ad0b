#include "game/monetisation/AnalyticsManager.h"

#include "engine/core/Log.h"

#include <cfenv>
#include <cmath>
#include <string>

AnalyticsManager& AnalyticsManager::Instance()
{
  static AnalyticsManager instance;
  return instance;
}

void AnalyticsManager::SendLevelWinEvent(int progress, int levelID, float levelTime,
                                         int operationID)
{
  // nearbyint rounds halves to even in the default rounding mode.
  const double duration = std::nearbyint(static_cast<double>(levelTime));
  engine::Log::Info("AnalyticsManager: level_event level " + std::to_string(levelID) +
                    " progress " + std::to_string(progress) + " duration " +
                    std::to_string(static_cast<long long>(duration)) + " status Success op " +
                    std::to_string(operationID));
}

void AnalyticsManager::FloorUpgraded(int floor, int upgradeProgress, int currentCoin,
                                     int upgradeCoin)
{
  engine::Log::Info("AnalyticsManager: floor_upgrade floor " + std::to_string(floor) +
                    " upgradeProgress " + std::to_string(upgradeProgress) + " currentCoin " +
                    std::to_string(currentCoin) + " upgradeCoin " + std::to_string(upgradeCoin));
}
