// The save text: whatever "SaveData" holds, loading it gives a usable record (the defaults when it
// does not read, the text kept aside) and writes it back.

#include "engine/storage/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameData.h"
#include "game/core/SaveManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  engine::PreferenceStore store;
  store.SetString(SaveManager::kSaveDataKey, std::string(fuzz::Text(data, size)));
  GameData gameData;
  SaveManager saves(store);
  saves.LoadData(gameData);
  saves.SaveData(gameData);
  return 0;
}
