#pragma once

#include "engine/storage/Json.h"

#include <vector>

// The persistent progress record, stored as compact JSON under "SaveData" with its keys in this
// order. GameData holds one (its progress fields are this record's), so a field added here is
// saved and loaded with no copy to keep in step.
struct SaveData
{
  int currentLevelId = -999;
  int playedLevelCount = 0;
  int currency = 500;
  int lastPlayedLevelIndex = 0;
  int currentFloorDataIndex = 0;
  int currentUnitStageIndex = 0;
  int playedStageCount = 0;
  int fakeUnitStageIndex = 0;
  int currentLevelIndex = 0;
  bool isFirstSetRemoteValues = false;
  std::vector<int> playedLevelIds;
  std::vector<int> hospitalFloorUpgrades;
};
STITCHWORKS_JSON_RECORD(SaveData, currentLevelId, playedLevelCount, currency, lastPlayedLevelIndex,
                        currentFloorDataIndex, currentUnitStageIndex, playedStageCount,
                        fakeUnitStageIndex, currentLevelIndex, isFirstSetRemoteValues,
                        playedLevelIds, hospitalFloorUpgrades)
