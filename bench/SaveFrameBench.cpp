// The save a frame makes (the game's "SaveData" record and an SDK key, one commit), with the data
// dir on a real disk (under the working directory, never the system's temporary dir, which may be
// memory):
//   BM_SaveFrame_Store          PreferenceStore::Save as the game uses it (write-ahead journal,
//                               normal sync: the commit does not wait for the disk);
//   BM_SaveFrame_RollbackFull   the same rows written by bare SQLite in the store's former setup
//                               (rollback journal, full sync: every commit waits for the disk).
// Run with --benchmark_repetitions=5 and compare the medians.

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A data dir of this process's own on the disk of the working directory.
fs::path DiskDir(const char* name)
{
  fs::path dir = fs::current_path() / ("stitchworks-bench-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Record(int64_t i)
{
  return "{\"currentLevelId\":61,\"playedLevelCount\":" + std::to_string(i) +
         ",\"currency\":" + std::to_string(500 + i * 200) +
         ",\"lastPlayedLevelIndex\":0,\"currentFloorDataIndex\":1,\"currentUnitStageIndex\":2,"
         "\"playedStageCount\":9,\"fakeUnitStageIndex\":0,\"currentLevelIndex\":3,"
         "\"isFirstSetRemoteValues\":true,\"playedLevelIds\":[55,57,56],"
         "\"hospitalFloorUpgrades\":[1,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}";
}

void BM_SaveFrame_Store(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  const fs::path dir = DiskDir("store");
  {
    engine::PreferenceStore store(dir);
    int64_t i = 0;
    for (auto _ : state)
    {
      store.SetString("SaveData", Record(++i));
      store.SetInt("Orvo.Ads.Interstitial.AppLaunch", static_cast<int>(i));
      if (!store.Save())
        state.SkipWithError("save failed");
    }
  }
  fs::remove_all(dir.parent_path());
}
BENCHMARK(BM_SaveFrame_Store)->Unit(benchmark::kMicrosecond);

void BM_SaveFrame_RollbackFull(benchmark::State& state)
{
  const fs::path dir = DiskDir("rollback");
  sqlite3* db = nullptr;
  sqlite3_open((dir / "prefs.sqlite").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
               "NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                     "DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  const auto put = [&](const std::string& key, const char* type, const std::string& value)
  {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  };
  int64_t i = 0;
  for (auto _ : state)
  {
    ++i;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    put("SaveData", "string", Record(i));
    put("Orvo.Ads.Interstitial.AppLaunch", "int", std::to_string(i));
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("commit failed");
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  fs::remove_all(dir.parent_path());
}
BENCHMARK(BM_SaveFrame_RollbackFull)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
