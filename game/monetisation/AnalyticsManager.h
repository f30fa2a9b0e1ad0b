#pragma once

// The game's analytics events. Placeholder until the game's analytics are built on the SDK's
// analytics front: every call writes one log line with the event it would send.
class AnalyticsManager
{
public:
  // The one instance, created on first use. It holds no state.
  static AnalyticsManager& Instance();

  // A finished stage: `progress` is the total of played stages, `levelTime` scaled seconds
  // (reported rounded to the nearest integer, halves to even), `operationID` the stage's id.
  void SendLevelWinEvent(int progress, int levelID, float levelTime, int operationID);
  // A floor upgrade: `floor` counts from 1, `upgradeProgress` is the new level, `currentCoin` the
  // balance before payment, `upgradeCoin` the price paid (0 for a video).
  void FloorUpgraded(int floor, int upgradeProgress, int currentCoin, int upgradeCoin);
};
