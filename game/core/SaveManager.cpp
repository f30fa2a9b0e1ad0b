/*
 * Loads the stored progress record into the game data and writes records back as JSON. LoadData
 * takes its record from ReadStoredRecord, which falls back to defaults, and then adjusts the copy
 * inside GameData; loading and saving both end in WriteToPreferenceStore.
 */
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
  // The copy has to be made before LoadData writes the record back, which replaces the unreadable
  // value under the main key.
  const bool keep = !_store.HasKey(kCorruptSaveDataKey);
  if (keep)
    _store.SetString(kCorruptSaveDataKey, StoredText(*stored));
  std::string line = "SaveManager: stored \"SaveData\" is unreadable (";
  line += error;
  line += "); starting from the default record";
  line += keep ? ", the stored text is kept under \"SaveData.corrupt\""
               : ", \"SaveData.corrupt\" already holds an earlier unreadable text";
  engine::Log::Error(line);
  // A fresh record, since a failed parse may have filled part of the other one.
  return ::SaveData{};
}

void SaveManager::LoadData(GameData& gameData)
{
  const ::SaveData record = ReadStoredRecord();
  ::SaveData& progress = gameData._progress;
  // The old amount is put back so that SetCurrency still sees the change from it to the loaded
  // one.
  const int currency = progress.currency;
  progress = record;
  progress.currency = currency; // set below, raising OnCurrencyChanged
  gameData.SetCurrency(record.currency, true);
  if (progress.hospitalFloorUpgrades.empty())
    progress.hospitalFloorUpgrades.assign(kHospitalFloorUpgradeSlots, 0);
  if (progress.currentLevelIndex == 0)
    progress.currentLevelIndex = record.lastPlayedLevelIndex;
  // Writes `record`, not `progress`: the added zeros and the resumed index reach the store with
  // the next SaveData.
  WriteToPreferenceStore(record);
}

void SaveManager::SaveData(const GameData& gameData)
{
  WriteToPreferenceStore(gameData._progress);
}

void SaveManager::WriteToPreferenceStore(const ::SaveData& saveData)
{
  _store.SetString(kSaveDataKey, engine::Json::ToJson(saveData));
  _store.Save();
}
