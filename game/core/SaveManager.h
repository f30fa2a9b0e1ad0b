#pragma once

#include "game/core/SaveData.h"

#include <string>
#include <vector>

class GameData;
namespace engine
{
class PreferenceStore;
}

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

  // Reads the stored record (or the defaults) into `gameData` and writes it back at once. The
  // load rules all live here: the currency goes through SetCurrency (the display jumps to it),
  // an empty upgrade list becomes 30 zeros, a zero level index resumes at the last played one,
  // and the record is written back as it was read. A stored text that is not a valid record is
  // kept under "SaveData.corrupt" and replaced by the defaults, with one log line.
  void LoadData(GameData& gameData);
  // Stores `gameData`'s progress record.
  void SaveData(const GameData& gameData);
  // Serialises the record under "SaveData" and flushes the store to disk.
  void WriteToPreferenceStore(const ::SaveData& saveData);

private:
  ::SaveData ReadStoredRecord();
  engine::PreferenceStore& _store;
};
