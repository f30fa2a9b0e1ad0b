#pragma once

// The game's analytics events. Placeholder until the SDK's analytics land: every call writes one
// log line with the event it would send.
class AnalyticsManager
{
public:
  // The one instance, created on first use. It holds no state.
  static AnalyticsManager& Instance();

  // A finished stage: `progress` is the total of played stages, `levelTime` scaled seconds
  // (reported rounded to the nearest integer, halves to even), `operationID` the stage's id.
  void SendLevelWinEvent(int progress, int levelID, float levelTime, int operationID);
};
