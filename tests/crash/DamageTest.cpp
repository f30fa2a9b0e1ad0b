// Every damage a phone can leave in the data dir: the game starts, keeps the damaged data aside
// (a moved file or a "<key>.corrupt" copy), plays a level and saves it.

#include "crash/CrashSupport.h"

#include <functional>
#include <sqlite3.h>

using namespace crashtest;

namespace
{
void Sql(const fs::path& file, const std::string& sql)
{
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// The text of a row's value as the store file holds it (a number as its digits).
std::string StoredValue(const fs::path& file, const std::string& key)
{
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  std::string text;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) ==
          SQLITE_OK)
  {
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(select) == SQLITE_ROW)
      text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(select, 0)));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  EXPECT_FALSE(text.empty()) << key << " does not read from " << file;
  return text;
}

void Write(const fs::path& file, const std::string& bytes)
{
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage()
{
  std::string bytes;
  for (int i = 0; i < 8192; ++i)
    bytes += static_cast<char>((i * 37 + 11) & 0xff);
  return bytes;
}

void StoreSave(const fs::path& dir, const std::string& text)
{
  engine::PreferenceStore store(dir);
  store.SetString("SaveData", text);
  store.Save();
}

struct Damage
{
  const char* name;
  std::function<void(const fs::path& dir)> apply; // on a data dir holding one played level
  const char* asideFile; // a file of the data dir that must hold the damaged data, or null
  const char* asideKey;  // a key of the store that must hold it, or null
  int played;            // levels the save holds after one more level
};
} // namespace

TEST(DamageTest, EveryDamageStartsKeepsTheDamagedDataAsideAndGoesOn)
{
  const fs::path file = "prefs.sqlite";
  const char* moved = "prefs.sqlite.corrupt-1";
  const Damage damages[] = {
      {"truncated", [&](const fs::path& d) { fs::resize_file(d / file, 4096); }, moved, nullptr, 1},
      {"garbage", [&](const fs::path& d) { Write(d / file, Garbage()); }, moved, nullptr, 1},
      {"mistyped row",
       [&](const fs::path& d)
       { Sql(d / file, "UPDATE prefs SET value = 7 WHERE key = 'SaveData'"); },
       nullptr, "SaveData.corrupt", 1},
      // A readable save under the wrong type, or stored as a blob, is kept aside and read.
      {"retyped save",
       [&](const fs::path& d)
       { Sql(d / file, "UPDATE prefs SET type = 'int' WHERE key = 'SaveData'"); },
       nullptr, "SaveData.corrupt", 2},
      {"save stored as a blob",
       [&](const fs::path& d)
       { Sql(d / file, "UPDATE prefs SET value = CAST(value AS BLOB) WHERE key = 'SaveData'"); },
       nullptr, "SaveData.corrupt", 2},
      {"bad JSON", [&](const fs::path& d) { StoreSave(d, "{\"currentLevelId\": 5,"); }, nullptr,
       "SaveData.corrupt", 1},
      {"missing keys", [&](const fs::path& d) { StoreSave(d, "{\"playedLevelCount\":7}"); },
       nullptr, nullptr, 8},
      {"no table", [&](const fs::path& d) { Sql(d / file, "DROP TABLE prefs"); }, nullptr, nullptr,
       1},
      {"wrong schema",
       [&](const fs::path& d)
       {
         fs::remove(d / file);
         Sql(d / file, "CREATE TABLE prefs (key TEXT, value TEXT)");
       },
       moved, nullptr, 1},
      {"folder in the place of the file",
       [&](const fs::path& d)
       {
         fs::remove(d / file);
         fs::create_directories(d / file / "child");
       },
       moved, nullptr, 1},
      {"garbage journal",
       [&](const fs::path& d)
       {
         Write(d / "prefs.sqlite-wal", Garbage());
         Write(d / "prefs.sqlite-journal", Garbage());
       },
       nullptr, nullptr, 2},
  };
  for (const Damage& damage : damages)
  {
    SCOPED_TRACE(damage.name);
    TempDir root("stitchworks-damage");
    const fs::path data = root.path() / "data";
    ASSERT_EQ(Stitchworks({"autoplay", "--levels", "1"}, data).code, 0);
    ASSERT_EQ(PlayedLevels(data), 1);
    damage.apply(data);
    const std::string original = damage.asideKey ? StoredValue(data / file, "SaveData") : "";
    const auto damaged = Files(data);

    const ProgramRun run = Stitchworks({"autoplay", "--levels", "1"}, data);
    ASSERT_EQ(run.code, 0) << ReadTail(root.path() / "stderr.log");
    // What was moved aside is the damaged file as the game found it, byte for byte (a folder in
    // the place of the file is moved whole).
    const int moved = CheckMovedAsideFiles(data, damaged);
    EXPECT_EQ(PlayedLevels(data, true), damage.played);
    if (damage.asideFile)
    {
      EXPECT_TRUE(fs::exists(data / damage.asideFile));
      EXPECT_GE(moved, fs::is_regular_file(data / damage.asideFile) ? 1 : 0);
    }
    else
    {
      EXPECT_EQ(moved, 0);
    }
    if (damage.asideKey)
    {
      engine::LogCapture log;
      engine::PreferenceStore store(data);
      EXPECT_TRUE(store.HasKey(damage.asideKey));
      EXPECT_EQ(store.GetString(damage.asideKey), original) << "the kept copy is not the original";
    }
  }
}
