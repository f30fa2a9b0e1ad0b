#include "game/core/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameData.h"

#include <variant>

namespace
{
std::string StoredText(const engine::PreferenceStore::Value& value)
{
  if (const auto* text = std::get_if<std::string>(&value))
    return *text;
  if (const auto* number = std::get_if<int>(&value))
    return std::to_string(*number);
  return std::to_string(std::get<float>(value));
}
} // namespace

::SaveData SaveManager::ReadStoredRecord()
{
  ::SaveData record;
  const auto stored = _store.Get(kSaveDataKey);
  if (!stored)
    return record;
  std::string error;
  const auto* text = std::get_if<std::string>(&*stored);
  if (text && engine::Json::FromJson(*text, record, &error))
    return record;
  if (!text)
    error = "not a text value";
  const bool keep = !_store.HasKey(kCorruptSaveDataKey);
  if (keep)
    _store.SetString(kCorruptSaveDataKey, StoredText(*stored));
  std::string line = "SaveManager: stored \"SaveData\" is unreadable (";
  line += error;
  line += "); starting from the default record";
  line += keep ? ", the stored text is kept under \"SaveData.corrupt\""
               : ", \"SaveData.corrupt\" already holds an earlier unreadable text";
  engine::Log::Error(line);
  return ::SaveData{};
}

void SaveManager::LoadData(GameData& gameData)
{
  const ::SaveData record = ReadStoredRecord();
  gameData.currentLevelId = record.currentLevelId;
  gameData.playedLevelCount = record.playedLevelCount;
  gameData.SetCurrency(record.currency, true);
  gameData.lastPlayedLevelIndex = record.lastPlayedLevelIndex;
  gameData.playedLevelIds = record.playedLevelIds;
  if (record.hospitalFloorUpgrades.empty())
    gameData.hospitalFloorUpgrades.assign(kHospitalFloorUpgradeSlots, 0);
  else
    gameData.hospitalFloorUpgrades = record.hospitalFloorUpgrades;
  gameData.currentFloorDataIndex = record.currentFloorDataIndex;
  gameData.currentUnitStageIndex = record.currentUnitStageIndex;
  gameData.playedStageCount = record.playedStageCount;
  gameData.fakeUnitStageIndex = record.fakeUnitStageIndex;
  gameData.currentLevelIndex =
      record.currentLevelIndex == 0 ? record.lastPlayedLevelIndex : record.currentLevelIndex;
  gameData.isFirstSetRemoteValues = record.isFirstSetRemoteValues;
  WriteToPreferenceStore(record);
}

void SaveManager::SaveData(const GameData& gameData)
{
  ::SaveData record;
  record.currentLevelId = gameData.currentLevelId;
  record.playedLevelCount = gameData.playedLevelCount;
  record.currency = gameData.Currency();
  record.lastPlayedLevelIndex = gameData.lastPlayedLevelIndex;
  record.currentFloorDataIndex = gameData.currentFloorDataIndex;
  record.currentUnitStageIndex = gameData.currentUnitStageIndex;
  record.playedStageCount = gameData.playedStageCount;
  record.fakeUnitStageIndex = gameData.fakeUnitStageIndex;
  record.currentLevelIndex = gameData.currentLevelIndex;
  record.isFirstSetRemoteValues = gameData.isFirstSetRemoteValues;
  record.playedLevelIds = gameData.playedLevelIds;
  record.hospitalFloorUpgrades = gameData.hospitalFloorUpgrades;
  WriteToPreferenceStore(record);
}

void SaveManager::WriteToPreferenceStore(const ::SaveData& saveData)
{
  _store.SetString(kSaveDataKey, engine::Json::ToJson(saveData));
  _store.Save();
}
