#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine
{

// Typed key/value preferences (string, int, float), held in memory and persisted to
// `prefs.sqlite` in the data dir by Save(), which writes every change since the last Save in one
// transaction (write-ahead journal, normal sync: a killed process loses no commit, a power cut may
// lose the last ones but never tears the store). A store whose file cannot be opened keeps working
// in memory, logs one line naming the file and the problem, and tries again on the next Save. A
// file that is damaged, is not a database, holds a table of another shape, or is a folder is moved
// aside to `prefs.sqlite.corrupt-<n>` (its journals with it), never deleted, and a new one is
// started; a row whose value does not match its type is kept aside under "<key>.corrupt" (see
// KeepAside) before anything can write over it. Keys and string values may hold any bytes. Main
// thread only.
class PreferenceStore
{
public:
  using Value = std::variant<std::string, int, float>;

  // Opens (creating the folder and file if needed) `<dataDir>/prefs.sqlite` and loads every key.
  // The destructor does not save: changes not flushed by Save() are dropped.
  explicit PreferenceStore(const std::filesystem::path& dataDir);
  // An in-memory store that never touches the disk (tests).
  PreferenceStore();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(const std::string& key) const;
  void Delete(const std::string& key);
  void DeleteAll();

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  // A key of another type reads as the fallback.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::optional<Value> Get(const std::string& key) const;
  // Keeps `text` (an unreadable stored value of `key`) under the first free key of
  // "<key>.corrupt", "<key>.corrupt-2", "<key>.corrupt-3"... and returns that key. Earlier
  // copies are never written over.
  std::string KeepAside(const std::string& key, const std::string& text);
  std::vector<std::string> Keys() const; // sorted

  // Flushes every change since the last Save to disk in one transaction. False (and one log
  // line) when the write failed; the values stay in memory and the next Save tries again.
  bool Save();
  const std::filesystem::path& path() const { return _path; }

  // For crash tests only: called inside every Save transaction of the process, after its writes
  // and before its commit, with the number of such transactions so far (1 for the first). Empty
  // (the default) calls nothing.
  static void SetBeforeCommitHook(std::function<void(long)> hook);
  // True while the store has its file open; false for the in-memory store and for one whose file
  // could not be opened (Save retries the file).
  bool IsPersistent() const { return _db != nullptr; }

private:
  struct Db;
  bool Connect();
  int Load(Db& db, std::string& problem);

  std::filesystem::path _path;
  std::unique_ptr<Db> _db;
  std::map<std::string, Value> _values;
  std::map<std::string, bool> _dirty; // key -> true: write, false: delete
  bool _clearAll = false;
};

} // namespace engine
