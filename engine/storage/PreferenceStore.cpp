#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace engine
{
namespace
{
constexpr const char* kFileName = "prefs.sqlite";

// `value` is declared without a type so SQLite applies no affinity: a string "123" stays text and
// a float stays a float. `type` names the preference's type; a row whose value does not match it
// is skipped on load.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs ("
                                     "key TEXT PRIMARY KEY NOT NULL, "
                                     "type TEXT NOT NULL, "
                                     "value)";

std::function<void(long)>& BeforeCommitHook()
{
  static std::function<void(long)> hook;
  return hook;
}

constexpr const char* kTypeString = "string";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";

// Our own code for a file whose `prefs` table is not ours (a statement of ours does not prepare).
constexpr int kWrongSchema = SQLITE_CORRUPT | (0x70 << 8);

bool IsDamaged(int code)
{
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The text form of a stored value that could not be loaded as its type, to keep it aside.
std::string StoredText(sqlite3_stmt* statement, int column)
{
  switch (sqlite3_column_type(statement, column))
  {
  case SQLITE_NULL:
    return "null";
  case SQLITE_INTEGER:
    return std::to_string(sqlite3_column_int64(statement, column));
  case SQLITE_FLOAT:
  {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(statement, column));
    return buffer;
  }
  default:
  {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
  }
  }
}

std::string Text(sqlite3_stmt* statement, int column)
{
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

// Quoted so a key holding blanks or line breaks still reads as one item in a log line.
std::string Quoted(const std::string& text)
{
  std::string out = "\"";
  for (char c : text)
  {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}
} // namespace

struct PreferenceStore::Db
{
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db()
  {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    sqlite3_close_v2(handle);
  }

  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  // Opens the file and readies the table and statements. On failure returns the SQLite code and
  // leaves `problem` set; the caller drops the Db, which closes the file untouched.
  int Open(const std::filesystem::path& file, std::string& problem)
  {
    int code =
        sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK)
    {
      sqlite3_extended_result_codes(handle, 1);
      // Another process (the `prefs` command beside a running game) may hold the lock briefly.
      sqlite3_busy_timeout(handle, 2000);
      // Nothing is written to a file before it proved sound: a damaged one is moved aside as it
      // was found.
      code = CheckSound(problem);
    }
    if (code == SQLITE_OK)
      code = Exec(kCreateTable);
    if (code == SQLITE_OK)
      code = Prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     upsert);
    if (code == SQLITE_OK)
      code = Prepare("DELETE FROM prefs WHERE key = ?1", remove);
    if (code == SQLITE_OK)
      code = Prepare("DELETE FROM prefs", removeAll);
    if (code != SQLITE_OK && problem.empty())
      problem = Error();
    return code;
  }

  // Write-ahead journaling with NORMAL sync: a commit no longer waits for the disk, a killed
  // process loses nothing committed, and a power cut may lose the last commits but never leaves
  // a torn store. Switched on once the file read whole (the switch writes its header).
  int UseJournal(std::string& problem)
  {
    int code = Exec("PRAGMA journal_mode=WAL");
    if (code == SQLITE_OK)
      code = Exec("PRAGMA synchronous=NORMAL");
    if (code != SQLITE_OK)
      problem = Error();
    return code;
  }

  // Reads every page of the file (and of its journal) without writing: SQLITE_CORRUPT, with
  // `problem` saying what is wrong, when the file is damaged or its schema does not read.
  int CheckSound(std::string& problem)
  {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(handle, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK)
    {
      code = sqlite3_step(check);
      if (code == SQLITE_ROW)
      {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string verdict = text ? text : "";
        code = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (code != SQLITE_OK)
          problem = "the integrity check says: " + verdict;
      }
      else if (code == SQLITE_DONE)
        code = SQLITE_OK;
    }
    if (code != SQLITE_OK && problem.empty())
      problem = Error();
    sqlite3_finalize(check);
    // A file that opened but whose schema does not read (an unsupported format number in its
    // header, say) never becomes usable, however often a save retries: it is damage too.
    return (code & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : code;
  }

  // Every statement is valid SQL for our table: one that does not prepare on a file that opened
  // means the file holds some other table of that name (another schema), which is damage.
  int Prepare(const char* sql, sqlite3_stmt*& statement)
  {
    return SchemaFault(
        sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
  }

  int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

  static int SchemaFault(int code) { return (code & 0xff) == SQLITE_ERROR ? kWrongSchema : code; }

  // Runs a prepared statement to completion and resets it, so it can be bound again.
  int Run(sqlite3_stmt* statement)
  {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }
};

PreferenceStore::PreferenceStore(const std::filesystem::path& dataDir) : _path(dataDir / kFileName)
{
  Connect();
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::Connect()
{
  const auto dir = _path.parent_path();
  std::error_code ec;
  if (!dir.empty())
    std::filesystem::create_directories(dir, ec);
  if (ec)
  {
    Log::Error("Preferences: cannot create the folder " + dir.string() + " (" + ec.message() +
               "); values are kept in memory only");
    return false;
  }

  std::string problem;
  auto db = std::make_unique<Db>();
  int code = SQLITE_OK;
  // A folder where the file belongs never opens, however often a save retries: it is damage.
  if (std::filesystem::is_directory(_path, ec))
  {
    code = SQLITE_CORRUPT;
    problem = "a folder is in the place of the file";
  }
  if (code == SQLITE_OK)
    code = db->Open(_path, problem);
  if (code == SQLITE_OK)
    code = Load(*db, problem);
  if (code == SQLITE_OK)
    code = db->UseJournal(problem);
  if (code == SQLITE_OK)
  {
    _db = std::move(db);
    return true;
  }
  // Closing the last connection would copy its journal into the file: a damaged file is left as
  // it was found.
  if (db->handle)
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.reset();

  if (!IsDamaged(code))
  {
    Log::Error("Preferences: cannot open " + _path.string() + " (" + problem +
               "); values are kept in memory only until a save can open it");
    return false;
  }

  // The file is not a usable database. It may still be the only copy of the player's progress,
  // so it is moved aside, never deleted or written over.
  std::filesystem::path aside;
  for (int n = 1;; ++n)
  {
    aside = _path;
    aside += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec) && !ec)
      break;
    if (ec || n > 1000)
    {
      Log::Error("Preferences: " + _path.string() + " is damaged (" + problem +
                 ") and no free name was found to move it aside; values are kept in memory only");
      return false;
    }
  }
  std::filesystem::rename(_path, aside, ec);
  if (ec)
  {
    Log::Error("Preferences: " + _path.string() + " is damaged (" + problem +
               ") and could not be moved aside (" + ec.message() +
               "); values are kept in memory only");
    return false;
  }
  // Journals left beside the damaged file belong to it; applied to the new file they would
  // write old pages into it.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
  {
    auto journal = _path;
    journal += suffix;
    if (std::filesystem::exists(journal, ec))
    {
      auto journalAside = aside;
      journalAside += suffix;
      std::filesystem::rename(journal, journalAside, ec);
    }
  }

  std::string freshProblem;
  db = std::make_unique<Db>();
  code = db->Open(_path, freshProblem);
  if (code == SQLITE_OK)
    code = db->UseJournal(freshProblem);
  if (code != SQLITE_OK)
  {
    Log::Error("Preferences: " + _path.string() + " was damaged (" + problem + ") and moved to " +
               aside.string() + "; a new file could not be created (" + freshProblem +
               "); values are kept in memory only");
    return false;
  }
  Log::Error("Preferences: " + _path.string() + " was damaged (" + problem + "); moved it to " +
             aside.string() + " and started a new one");
  _db = std::move(db);
  // Whatever was read before the damage showed, or set since, belongs in the new file.
  for (const auto& [key, value] : _values)
    _dirty[key] = true;
  return true;
}

int PreferenceStore::Load(Db& db, std::string& problem)
{
  struct Mistyped
  {
    std::string key, type, text;
    bool readAsText; // stored as text: kept aside and read as the string it holds
  };
  std::vector<Mistyped> mistyped;
  sqlite3_stmt* select = nullptr;
  int code = Db::SchemaFault(sqlite3_prepare_v2(
      db.handle, "SELECT key, type, value FROM prefs ORDER BY key", -1, &select, nullptr));
  while (code == SQLITE_OK)
  {
    const int step = sqlite3_step(select);
    if (step == SQLITE_DONE)
      break;
    if (step != SQLITE_ROW)
    {
      code = step;
      break;
    }
    const std::string key = Text(select, 0);
    const std::string type = Text(select, 1);
    const int storage = sqlite3_column_type(select, 2);
    std::optional<Value> value;
    if (type == kTypeString && storage == SQLITE_TEXT)
      value = Text(select, 2);
    else if (type == kTypeInt && storage == SQLITE_INTEGER)
    {
      const sqlite3_int64 n = sqlite3_column_int64(select, 2);
      if (n >= INT_MIN && n <= INT_MAX)
        value = static_cast<int>(n);
    }
    else if (type == kTypeFloat && storage == SQLITE_NULL)
      value = std::numeric_limits<float>::quiet_NaN(); // SQLite stores a bound NaN as NULL
    else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER))
    {
      const double d = sqlite3_column_double(select, 2);
      if (!std::isfinite(d) || std::fabs(d) <= FLT_MAX)
        value = static_cast<float>(d);
    }
    if (!value)
    {
      // Nothing may write over it before it is kept: its text goes aside under a key of its own,
      // and the next Save writes that copy and removes the row in one transaction.
      // (Aside keys are chosen once every row is read, so an earlier copy is never taken over.)
      if (!_clearAll && !_dirty.contains(key))
        mistyped.push_back(
            {key, type, StoredText(select, 2), storage == SQLITE_TEXT || storage == SQLITE_BLOB});
      continue;
    }
    // A key changed in memory (a store that opened late, in Save) keeps its newer value.
    if (!_clearAll && !_dirty.contains(key))
      _values.emplace(key, std::move(*value));
  }
  if (code != SQLITE_OK)
    problem = db.Error();
  sqlite3_finalize(select);
  if (code != SQLITE_OK)
    return code;
  for (const auto& row : mistyped)
  {
    const std::string aside = KeepAside(row.key, row.text);
    // A text under the wrong type (a save written as a blob, a row retyped by a tool) is still
    // the text it was: it is read as a string, and the next Save writes it back under that type.
    if (row.readAsText)
      SetString(row.key, row.text);
    else
      _dirty[row.key] = false;
    Log::Warning("Preferences: " + _path.string() + ": key " + Quoted(row.key) +
                 " holds a value that does not match its type \"" + row.type + "\"; kept it as " +
                 Quoted(aside) + (row.readAsText ? " and read its text" : ""));
  }
  return code;
}

std::string PreferenceStore::KeepAside(const std::string& key, const std::string& text)
{
  std::string aside = key + ".corrupt";
  for (int n = 2; _values.contains(aside); ++n)
    aside = key + ".corrupt-" + std::to_string(n);
  SetString(aside, text);
  return aside;
}

bool PreferenceStore::HasKey(const std::string& key) const
{
  return _values.contains(key);
}

void PreferenceStore::Delete(const std::string& key)
{
  _values.erase(key);
  _dirty[key] = false;
}

void PreferenceStore::DeleteAll()
{
  _values.clear();
  _dirty.clear();
  _clearAll = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value)
{
  _values[key] = value;
  _dirty[key] = true;
}

void PreferenceStore::SetInt(const std::string& key, int value)
{
  _values[key] = value;
  _dirty[key] = true;
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
  _values[key] = value;
  _dirty[key] = true;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const
{
  auto it = _values.find(key);
  if (it == _values.end())
    return fallback;
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const
{
  auto it = _values.find(key);
  if (it == _values.end())
    return fallback;
  const auto* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const
{
  auto it = _values.find(key);
  if (it == _values.end())
    return fallback;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::optional<PreferenceStore::Value> PreferenceStore::Get(const std::string& key) const
{
  auto it = _values.find(key);
  if (it == _values.end())
    return std::nullopt;
  return it->second;
}

std::vector<std::string> PreferenceStore::Keys() const
{
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& [key, value] : _values)
    keys.push_back(key);
  return keys;
}

void PreferenceStore::SetBeforeCommitHook(std::function<void(long)> hook)
{
  BeforeCommitHook() = std::move(hook);
}

bool PreferenceStore::Save()
{
  if (_path.empty())
    return true;
  // A store that could not open its file tries again, so a passing fault (a full disk, a lock
  // held too long) does not cost the player the rest of the session.
  if (!_db && !Connect())
    return false;
  if (!_clearAll && _dirty.empty())
    return true;

  Db& db = *_db;
  int code = db.Exec("BEGIN IMMEDIATE");
  if (code == SQLITE_OK && _clearAll)
    code = db.Run(db.removeAll);
  for (auto it = _dirty.begin(); code == SQLITE_OK && it != _dirty.end(); ++it)
  {
    const std::string& key = it->first;
    if (!it->second)
    {
      sqlite3_bind_text(db.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      code = db.Run(db.remove);
      continue;
    }
    const Value& value = _values.at(key);
    sqlite3_stmt* s = db.upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* text = std::get_if<std::string>(&value))
    {
      sqlite3_bind_text(s, 2, kTypeString, -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    }
    else if (const auto* n = std::get_if<int>(&value))
    {
      sqlite3_bind_text(s, 2, kTypeInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(s, 3, *n);
    }
    else
    {
      sqlite3_bind_text(s, 2, kTypeFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(value)));
    }
    code = db.Run(s);
  }
  if (code == SQLITE_OK && BeforeCommitHook())
  {
    static long transactions = 0;
    BeforeCommitHook()(++transactions);
  }
  if (code == SQLITE_OK)
    code = db.Exec("COMMIT");
  if (code != SQLITE_OK)
  {
    const std::string problem = db.Error();
    if (!sqlite3_get_autocommit(db.handle))
      db.Exec("ROLLBACK");
    Log::Error("Preferences: could not save to " + _path.string() + " (" + problem +
               "); the changes are kept in memory for the next save");
    return false;
  }
  _dirty.clear();
  _clearAll = false;
  return true;
}

} // namespace engine
