#pragma once

// The game's analytics events, sent through the SDK's analytics front: a finished stage, a floor
// upgrade and a multiplied coin claim. Nothing is sent while the SDK is not running.
class AnalyticsManager
{
public:
  // The one instance, created on first use. It holds no state.
  static AnalyticsManager& Instance();

  // A finished stage: "level_event" with `progress` the total of played stages, `levelTime`
  // scaled seconds (sent rounded to the nearest integer, halves to even), status Success and
  // "op" = `operationID`, the stage's id.
  void SendLevelWinEvent(int progress, int levelID, float levelTime, int operationID);
  // "floor_upgrade" with "floor", "upgradeProgress", "currentCoin", "upgradeCoin".
  void FloorUpgraded(int floor, int upgradeProgress, int currentCoin, int upgradeCoin);
  // "rewarded_coin" with "oldCoin", "earnCoinAtLevel", "multipliedCoin", "currentCoin".
  void RewardedCoin(int oldCoin, int earnCoinAtLevel, int multipliedCoin, int currentCoin);
};
