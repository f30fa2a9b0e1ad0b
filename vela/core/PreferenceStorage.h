#pragma once

#include "engine/storage/PreferenceStore.h"
#include "vela/core/AutoSingleton.h"

#include <memory>
#include <string>

namespace vela
{

// The SDK's key-value storage over the platform preference store. Every change made here is
// flushed to disk at once, so callers use it for rare writes (settings, flags, the unsent-event
// record), never per frame. Other SDK parts may read and write Store() directly; those writes are
// flushed by the store's next Save.
class PreferenceStorage : public AutoSingleton<PreferenceStorage>
{
public:
  // The store the SDK works on (the app's). Until one is given, an in-memory store.
  void Use(std::shared_ptr<engine::PreferenceStore> store);
  engine::PreferenceStore& Store() { return *_store; }

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void Delete(const std::string& key);
  // Keeps an unreadable stored text of `key` under the first free "<key>.corrupt",
  // "<key>.corrupt-2"... (never over an earlier copy), flushed at once; returns that key.
  std::string KeepAside(const std::string& key, const std::string& text);

private:
  friend class AutoSingleton<PreferenceStorage>;
  PreferenceStorage();

  std::shared_ptr<engine::PreferenceStore> _store;
};

} // namespace vela
