// The save text: whatever "SaveData" holds, loading it gives a usable record and one level plays on
// it. A readable text is written back as the record it read, and that text reads back to the same
// record; an unreadable one is kept under "SaveData.corrupt" byte for byte and the defaults replace
// it. Then the level manager finishes a level on the loaded progress, the game saves, and a fresh
// load reads exactly what was saved, with the level counted and the kept copy untouched.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/AssetStore.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveManager.h"

#include <memory>

namespace
{
using fuzz::Check;

// A scene with a level manager over a play order of three levels, made once.
struct Levels
{
  engine::Scene scene{7};
  LevelManager* manager = nullptr;
  Levels()
  {
    manager = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    std::vector<engine::Ref<LevelData>> order;
    for (int id : {11, 12, 13})
    {
      LevelData& level = scene.System<AssetStore>().CreateLevelData();
      level.ID = id;
      manager->allLevelDatas.emplace_back(&level);
      order.emplace_back(&level);
    }
    manager->BuildLevelDataIdTable();
    manager->SetLevelData(order);
  }
};

std::string Written(const SaveData& record)
{
  return engine::Json::ToJson(record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  static Levels levels;
  const std::string input(fuzz::Text(data, size));
  engine::PreferenceStore store;
  store.SetString(SaveManager::kSaveDataKey, input);

  SaveData read;
  const bool readable = engine::Json::FromJson(input, read);
  GameData gameData;
  SaveManager(store).LoadData(gameData);
  const std::string stored = store.GetString(SaveManager::kSaveDataKey);
  if (readable)
  {
    Check(!store.HasKey(SaveManager::kCorruptSaveDataKey), "a readable save was kept aside");
    Check(stored == Written(read), "a readable save was not written back as the record it read");
    SaveData again;
    Check(engine::Json::FromJson(stored, again), "the written save does not read");
    Check(Written(again) == stored, "the written save reads back to another record");
  }
  else
  {
    Check(store.HasKey(SaveManager::kCorruptSaveDataKey), "an unreadable save was not kept aside");
    Check(store.GetString(SaveManager::kCorruptSaveDataKey) == input,
          "the kept copy differs from the unreadable save");
    Check(stored == Written(SaveData{}), "an unreadable save was not replaced by the defaults");
  }

  // One level plays on what was loaded.
  const int played = gameData.playedLevelCount;
  const auto keys = store.Keys();
  levels.manager->Initialize(&gameData);
  levels.manager->NextLevel();
  SaveManager(store).SaveData(gameData);
  const std::string saved = store.GetString(SaveManager::kSaveDataKey);

  GameData next;
  SaveManager(store).LoadData(next);
  Check(store.Keys() == keys, "the level's save was kept aside on the next load");
  Check(store.GetString(SaveManager::kSaveDataKey) == saved, "the level's save reads differently");
  Check(next.playedLevelCount == Coins::Add(played, 1), "the played level was not counted");
  Check(next.playedLevelCount == gameData.playedLevelCount, "the played level count was lost");
  Check(next.Currency() == gameData.Currency(), "the coins changed between save and load");
  if (!readable)
    Check(store.GetString(SaveManager::kCorruptSaveDataKey) == input,
          "the kept copy changed after a level");
  return 0;
}
