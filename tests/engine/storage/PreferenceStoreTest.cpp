/*
 * Runs PreferenceStore against real files in a temporary folder made for each test, and in a few
 * cases against a store built without a folder, which lives in memory only. The usual path is to
 * write through one store, call Save, then open another store on the same folder, so the checks
 * see what reached the disk rather than what the first store remembers. Damage is done from
 * outside, with raw bytes or plain SQL, and the next constructor is expected to log it, keep the
 * old data under a corrupt name and carry on. Log captures sit in narrow scopes because several
 * tests count exact lines.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sqlite3.h>

using namespace engine;
namespace fs = std::filesystem;

namespace
{
class PreferenceStoreTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "stitchworks-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and _root can be
    // taken from the string only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _root = pattern;
    // Only named here, not created, so a store opened on it has to make the folder itself.
    dir = _root / "data";
  }
  void TearDown() override { fs::remove_all(_root); }

  fs::path File() const { return dir / "prefs.sqlite"; }

  // Replaces an existing file. The stream closes on return, so the bytes are on disk before a
  // store opens the path.
  void WriteFile(const fs::path& path, const std::string& bytes)
  {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  // A missing file reads as an empty string, just like an empty one, so tests that care about
  // existence check fs::exists as well.
  static std::string ReadFile(const fs::path& path)
  {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs SQL on the file behind the store's back (a hand-edited or older file).
  void Sql(const std::string& sql)
  {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file if it is missing, which the wrong schema case below relies on.
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is null when the statement succeeds, hence the guard; sqlite3_free accepts null
    // too.
    EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }

  fs::path dir;

private:
  fs::path _root;
};

// Fixed bytes (11, 48, 85, 122, ...) rather than random ones, so a moved file can be compared byte
// for byte and a failure repeats. They do not start with the SQLite header text, so the file
// cannot pass for a database.
std::string Garbage()
{
  std::string bytes;
  for (int i = 0; i < 4096; ++i)
    bytes += static_cast<char>((i * 37 + 11) & 0xff);
  return bytes;
}
} // namespace

TEST_F(PreferenceStoreTest, CreatesFolderAndFile)
{
  // The constructor alone must create both folder and file; no Save is called here.
  PreferenceStore store(dir);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.path(), File());
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_TRUE(store.Keys().empty());
}

TEST_F(PreferenceStoreTest, SavedValuesReadBackInANewStore)
{
  {
    PreferenceStore store(dir);
    store.SetString("name", "Dr. \"Stitch\"\nline two \xE2\x9C\x82 \xF0\x9F\xA9\xB9");
    store.SetString("empty", "");
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // negating that literal would not give an int constant.
    store.SetInt("coins", -2147483647 - 1);
    store.SetInt("max", 2147483647);
    store.SetFloat("volume", 0.1f);
    // Below the smallest normal float (about 1.18e-38), so this checks that subnormal values are
    // not flushed to zero on the way.
    store.SetFloat("tiny", 1e-38f);
    // Pasted into SQL text, this key would end the quoted literal early. It must travel as data
    // and come back unchanged.
    store.SetString("it's \"quoted\"; DROP TABLE prefs; --", "x");
    store.SetString("ключ ✂", "значение");
    EXPECT_TRUE(store.Save());
  }
  PreferenceStore store(dir);
  EXPECT_EQ(store.GetString("name"), "Dr. \"Stitch\"\nline two \xE2\x9C\x82 \xF0\x9F\xA9\xB9");
  EXPECT_TRUE(store.HasKey("empty"));
  // The fallback differs from the stored value, so a stored empty string cannot be mistaken for a
  // missing key.
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  EXPECT_EQ(store.GetInt("coins"), -2147483647 - 1);
  EXPECT_EQ(store.GetInt("max"), 2147483647);
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  EXPECT_EQ(store.GetFloat("tiny"), 1e-38f);
  EXPECT_EQ(store.GetString("it's \"quoted\"; DROP TABLE prefs; --"), "x");
  EXPECT_EQ(store.GetString("ключ ✂"), "значение");
  // Keys come back sorted by bytes, not in the order they were set. The Cyrillic key is last
  // because its UTF-8 lead byte is above all ASCII.
  EXPECT_EQ(store.Keys(),
            (std::vector<std::string>{"coins", "empty", "it's \"quoted\"; DROP TABLE prefs; --",
                                      "max", "name", "tiny", "volume", "ключ ✂"}));
}

TEST_F(PreferenceStoreTest, NonFiniteFloatsSurvive)
{
  {
    PreferenceStore store(dir);
    // SQLite turns a NaN bound as a double into NULL, so this value cannot make the round trip as
    // an ordinary number.
    store.SetFloat("nan", std::nanf(""));
    store.SetFloat("inf", -INFINITY);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dir);
  // The fallback is a normal number, so NaN here can only come from the stored value.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
  EXPECT_EQ(store.GetFloat("inf"), -INFINITY);
}

TEST_F(PreferenceStoreTest, UnsavedChangesAreNotOnDisk)
{
  {
    PreferenceStore store(dir);
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("kept", 2);
    store.SetString("lost", "never saved");
    // Memory has now moved on twice from the saved 1, first to 2 and then to deleted. Destroying
    // the store must not save, so the next one still reads 1.
    store.Delete("kept");
  }
  PreferenceStore store(dir);
  EXPECT_EQ(store.GetInt("kept"), 1);
  EXPECT_FALSE(store.HasKey("lost"));
}

TEST_F(PreferenceStoreTest, TwoStoresInSequenceSeeEachOthersSaves)
{
  PreferenceStore first(dir);
  first.SetInt("a", 1);
  ASSERT_TRUE(first.Save());
  PreferenceStore second(dir);
  EXPECT_EQ(second.GetInt("a"), 1);
  second.SetInt("b", 2);
  ASSERT_TRUE(second.Save());
  // The first store keeps its own copy; a later store reads both.
  first.SetInt("c", 3);
  // The first store has never seen b, so its save must leave rows it does not know alone.
  // Rewriting the table from its own copy would lose b.
  ASSERT_TRUE(first.Save());
  PreferenceStore third(dir);
  EXPECT_EQ(third.Keys(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PreferenceStoreTest, SaveIsAllOrNothingAndAFailedSaveIsRetried)
{
  PreferenceStore store(dir);
  store.SetInt("a", 1);
  store.SetInt("b", 1);
  ASSERT_TRUE(store.Save());

  // The file refuses one row half way through the save.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'k25' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // ABORT in the trigger undoes only the statement that hit it. Rows already written by the same
  // save go away only if the store rolls back the whole transaction.
  for (int i = 0; i < 50; ++i)
  {
    std::string key = "k"; // appended: GCC 12 -O3 flags `"k" + std::string` with a false -Wrestrict
    key += std::to_string(i);
    store.SetInt(key, i);
  }
  store.SetInt("a", 2);
  store.Delete("b");
  {
    LogCapture log;
    EXPECT_FALSE(store.Save());
    // One failed save gives one line, carrying both the file path and SQLite's own message.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(File().string()));
    EXPECT_TRUE(log.Contains("refused"));
  }
  EXPECT_EQ(store.GetInt("k25"), 25); // memory keeps every change
  {
    // Opened while the first store is still alive, to read the file itself: a is still 1, b is
    // still there and no k row got through.
    PreferenceStore disk(dir);
    EXPECT_EQ(disk.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(disk.GetInt("a"), 1);
  }

  Sql("DROP TRIGGER refuse");
  // Nothing is set again before this call, so the failed save must have kept its list of pending
  // changes, the deletion of b included.
  EXPECT_TRUE(store.Save());
  PreferenceStore disk(dir);
  // The 51 keys are a plus k0 to k49.
  EXPECT_EQ(disk.Keys().size(), 51u);
  EXPECT_EQ(disk.GetInt("a"), 2);
  EXPECT_FALSE(disk.HasKey("b"));
  EXPECT_EQ(disk.GetInt("k49"), 49);
}

TEST_F(PreferenceStoreTest, DeleteAndDeleteAllArePersistedBySave)
{
  {
    PreferenceStore store(dir);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());
    store.Delete("b");
    // Deleting an unknown key is harmless and must not make the next save fail.
    store.Delete("never-there");
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
  }
  {
    PreferenceStore store(dir);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
    // The save that follows has to remove a and c from the file without taking the newly set key
    // with them.
    store.DeleteAll();
    store.SetInt("after", 4); // set after DeleteAll survives it
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"after"}));
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dir);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"after"}));
}

TEST_F(PreferenceStoreTest, ValueOfAnotherTypeReadsAsFallback)
{
  PreferenceStore store;
  store.SetString("s", "12");
  store.SetInt("i", 12);
  store.SetFloat("f", 1.5f);
  // No conversion takes place: the text "12" is not parsed as a number, and below the int 12 is
  // not widened to a float. A type mismatch reads just like a missing key.
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("i", "fb"), "fb");
  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetString("missing", "fb"), "fb");
  EXPECT_EQ(store.Get("i"), PreferenceStore::Value(12));
  EXPECT_EQ(store.Get("missing"), std::nullopt);
  // Setting another type replaces the value and its type.
  store.SetInt("s", 7);
  EXPECT_EQ(store.GetInt("s"), 7);
  EXPECT_EQ(store.GetString("s", "fb"), "fb");
}

TEST_F(PreferenceStoreTest, InMemoryStoreNeverTouchesTheDisk)
{
  PreferenceStore store;
  store.SetInt("a", 1);
  // Without a file, Save has nothing to write and still reports success, so callers need no
  // special case for a store in memory.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(store.path().empty());
  EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PreferenceStoreTest, FileThatIsNotADatabaseIsMovedAsideAndANewOneStarted)
{
  // One input of 4096 bytes and one of 16, the second shorter than a full SQLite header. The trace
  // shows the size to tell the two passes apart.
  for (const std::string& bytes : {Garbage(), std::string("{\"SaveData\": 1}\n")})
  {
    SCOPED_TRACE(bytes.size());
    // Clears the copy left by the previous pass; otherwise the second one would be numbered
    // corrupt-2.
    fs::remove_all(dir);
    WriteFile(File(), bytes);
    {
      LogCapture log;
      PreferenceStore store(dir);
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_TRUE(log.Contains(File().string()));
      EXPECT_TRUE(log.Contains("prefs.sqlite.corrupt-1"));
      EXPECT_TRUE(store.IsPersistent());
      store.SetString("fresh", "yes");
      EXPECT_TRUE(store.Save());
    }
    // The old file must be moved as it was, not rewritten or cut short.
    EXPECT_EQ(ReadFile(dir / "prefs.sqlite.corrupt-1"), bytes);
    PreferenceStore store(dir);
    EXPECT_EQ(store.GetString("fresh"), "yes");
  }
}

TEST_F(PreferenceStoreTest, EarlierCorruptCopiesAreNeverOverwritten)
{
  // Takes the first number in advance, so the store has to look for a free name instead of
  // renaming over this file.
  WriteFile(dir / "prefs.sqlite.corrupt-1", "first");
  WriteFile(File(), "second, also not a database, long enough to have a header of sorts......."
                    "......................................................................");
  LogCapture log;
  PreferenceStore store(dir);
  EXPECT_TRUE(log.Contains("prefs.sqlite.corrupt-2"));
  EXPECT_EQ(ReadFile(dir / "prefs.sqlite.corrupt-1"), "first");
  EXPECT_TRUE(fs::exists(dir / "prefs.sqlite.corrupt-2"));
}

TEST_F(PreferenceStoreTest, UnopenableFileKeepsWorkingInMemoryAndWritesOnceItCanBeOpened)
{
  // A file where the data folder should be: nothing can be opened until it is gone.
  WriteFile(dir, "not a folder");
  // An optional lets the store be built inside the log scope yet outlive it, and be closed on
  // demand further down.
  std::optional<PreferenceStore> store;
  {
    LogCapture log;
    store.emplace(dir);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(dir.string()));
  }
  EXPECT_FALSE(store->IsPersistent());
  store->SetInt("late", 5);
  EXPECT_EQ(store->GetInt("late"), 5);
  {
    LogCapture log;
    // The save fails, but the value must stay pending in memory for the later attempt.
    EXPECT_FALSE(store->Save());
  }
  EXPECT_EQ(ReadFile(dir), "not a folder"); // left alone
  fs::remove(dir);
  // Save itself tries to open the file again, creating the folder on the way, and then writes what
  // was set while nothing could be opened.
  EXPECT_TRUE(store->Save());
  EXPECT_TRUE(store->IsPersistent());
  store.reset();
  PreferenceStore reopened(dir);
  EXPECT_EQ(reopened.GetInt("late"), 5);
}

TEST_F(PreferenceStoreTest, RowsThatDoNotMatchTheirTypeAreKeptAsideBeforeAnythingWritesOverThem)
{
  {
    PreferenceStore store(dir);
    store.SetInt("good", 1);
    store.SetString("SaveData.corrupt", "an earlier copy");
    ASSERT_TRUE(store.Save());
  }
  // Each row breaks a different rule: an integer marked as a string, an unknown type name, a
  // number above the int limit of 2147483647, a blob marked as a float, and a NULL.
  Sql("INSERT INTO prefs VALUES ('SaveData', 'string', 12), ('odd', 'colour', 1), "
      "('huge', 'int', 9999999999), ('blob', 'float', x'6869'), ('none', 'int', NULL)");
  {
    LogCapture log;
    PreferenceStore store(dir);
    // One line for each of the five bad rows; the two valid ones are silent.
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_TRUE(log.Contains("\"SaveData\""));
    // The plain corrupt name already belongs to a valid key, so this copy gets the next number and
    // the earlier one stays untouched.
    EXPECT_TRUE(log.Contains("\"SaveData.corrupt-2\""));
    EXPECT_FALSE(store.HasKey("SaveData"));
    EXPECT_EQ(store.GetString("SaveData.corrupt"), "an earlier copy");
    EXPECT_EQ(store.GetString("SaveData.corrupt-2"), "12");
    EXPECT_EQ(store.GetString("odd.corrupt"), "1");
    EXPECT_EQ(store.GetString("huge.corrupt"), "9999999999");
    // Whatever its stored type, a value is kept as text: the bytes 68 69 read as "hi", and the
    // NULL below becomes the word null.
    EXPECT_EQ(store.GetString("blob.corrupt"), "hi");
    EXPECT_EQ(store.GetString("none.corrupt"), "null");
    // The game writes its defaults over the key: the copy lands in the same transaction.
    store.SetString("SaveData", "{}");
    ASSERT_TRUE(store.Save());
  }
  LogCapture log;
  PreferenceStore store(dir);
  EXPECT_TRUE(log.Lines().empty()); // kept once, not again on every start
  EXPECT_EQ(store.GetString("SaveData"), "{}");
  EXPECT_EQ(store.GetString("SaveData.corrupt-2"), "12");
  EXPECT_EQ(store.GetString("huge.corrupt"), "9999999999");
  EXPECT_FALSE(store.HasKey("huge"));
}

// Copies of a key start without a number and go on with 2, unlike moved files, which start at 1.
// The key itself need not exist.
TEST_F(PreferenceStoreTest, KeepAsideNumbersEachCopy)
{
  PreferenceStore store;
  EXPECT_EQ(store.KeepAside("k", "one"), "k.corrupt");
  EXPECT_EQ(store.KeepAside("k", "two"), "k.corrupt-2");
  EXPECT_EQ(store.KeepAside("k", "three"), "k.corrupt-3");
  EXPECT_EQ(store.GetString("k.corrupt"), "one");
  EXPECT_EQ(store.GetString("k.corrupt-3"), "three");
}

// Every kind of damage a phone can leave: the store starts, keeps what was there (in place or
// moved aside), and goes on saving.
TEST_F(PreferenceStoreTest, EveryDamageIsKeptAsideAndTheStoreGoesOn)
{
  struct Damage
  {
    const char* name;
    std::function<void()> apply;
    bool movedAside; // the old file ends up as prefs.sqlite.corrupt-1; otherwise it keeps its rows
  };
  // The path and size are worked out when the lambda runs, so it cuts the file of the current pass
  // and not one from an earlier case.
  const auto truncate = [&] { fs::resize_file(File(), fs::file_size(File()) / 2); };
  const Damage damages[] = {
      {"truncated", truncate, true},
      {"garbage", [&] { WriteFile(File(), Garbage()); }, true},
      {"wrong schema",
       [&]
       {
         // The file must go first so that Sql creates a new one: a valid database whose prefs
         // table lacks the expected columns.
         fs::remove(File());
         Sql("CREATE TABLE prefs (key TEXT, value)");
       },
       true},
      {"no table", [&] { Sql("DROP TABLE prefs; CREATE TABLE other (x)"); }, false},
      {"folder",
       [&]
       {
         fs::remove(File());
         // The child makes the folder non-empty, so simply removing it would fail; it has to be
         // renamed out of the way.
         fs::create_directories(File() / "child");
       },
       true},
      {"garbage journal",
       [&]
       {
         // SQLite looks for these two names beside the database when it opens it. Their content is
         // not a valid journal, so it must not be replayed over the good rows.
         WriteFile(dir / "prefs.sqlite-journal", Garbage());
         WriteFile(dir / "prefs.sqlite-wal", Garbage());
       },
       false},
  };
  for (const auto& damage : damages)
  {
    SCOPED_TRACE(damage.name);
    fs::remove_all(dir);
    {
      PreferenceStore store(dir);
      // Enough rows for the table to span several pages, so a cut loses some of them.
      for (int i = 0; i < 200; ++i)
        store.SetString("k" + std::to_string(i), std::string(100, 'x'));
      store.SetString("SaveData", "progress");
      ASSERT_TRUE(store.Save());
    }
    damage.apply();
    {
      LogCapture log;
      PreferenceStore store(dir);
      EXPECT_TRUE(store.IsPersistent());
      if (damage.movedAside)
      {
        EXPECT_TRUE(log.Contains("prefs.sqlite.corrupt-1"));
        EXPECT_TRUE(fs::exists(dir / "prefs.sqlite.corrupt-1"));
      }
      else if (std::string(damage.name) != "no table")
      {
        // Only the garbage journal case gets here. Dropping the table destroyed its rows, so that
        // case has nothing to read back.
        EXPECT_EQ(store.GetString("SaveData"), "progress");
      }
      store.SetString("fresh", "yes");
      EXPECT_TRUE(store.Save());
    }
    LogCapture log;
    PreferenceStore store(dir);
    // A silent second start shows that the repair was finished and saved, rather than repeated on
    // each launch.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store.GetString("fresh"), "yes");
  }
}
