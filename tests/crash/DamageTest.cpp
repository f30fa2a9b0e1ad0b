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

    const ProgramRun run = Stitchworks({"autoplay", "--levels", "1"}, data);
    ASSERT_EQ(run.code, 0) << ReadTail(root.path() / "stderr.log");
    EXPECT_EQ(PlayedLevels(data, true), damage.played);
    if (damage.asideFile)
    {
      EXPECT_TRUE(fs::exists(data / damage.asideFile));
    }
    if (damage.asideKey)
    {
      engine::LogCapture log;
      EXPECT_TRUE(engine::PreferenceStore(data).HasKey(damage.asideKey));
    }
  }
}
