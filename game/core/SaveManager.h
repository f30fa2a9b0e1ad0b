#pragma once

#include "engine/storage/Json.h"

#include <string>
#include <vector>

class GameData;
namespace engine
{
class PreferenceStore;
}

// The persistent progress record, stored as compact JSON under "SaveData" with its keys in this
// order.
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

// Moves progress between GameData and the stored record. Holds no state beyond the store it
// writes to, which must outlive it.
class SaveManager
{
public:
  static constexpr const char* kSaveDataKey = "SaveData";
  // Where an unreadable stored record is kept; written once, never overwritten.
  static constexpr const char* kCorruptSaveDataKey = "SaveData.corrupt";
  static constexpr int kHospitalFloorUpgradeSlots = 30;

  explicit SaveManager(engine::PreferenceStore& store) : _store(store) {}

  // Reads the stored record (or the defaults) into `gameData` and writes it back at once. A
  // stored text that is not a valid record is kept under "SaveData.corrupt" and replaced by the
  // defaults, with one log line.
  void LoadData(GameData& gameData);
  // Builds a record from `gameData` and stores it.
  void SaveData(const GameData& gameData);
  // Serialises the record under "SaveData" and flushes the store to disk.
  void WriteToPreferenceStore(const ::SaveData& saveData);

private:
  ::SaveData ReadStoredRecord();
  engine::PreferenceStore& _store;
};
