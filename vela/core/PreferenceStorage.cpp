/*
 * Forwards reads to the current preference store and follows each change with a Save. The
 * constructor and Use both make sure that a store is present, so the other methods use it without
 * a null check.
 */
#include "vela/core/PreferenceStorage.h"

namespace vela
{

PreferenceStorage::PreferenceStorage() : _store(std::make_shared<engine::PreferenceStore>()) {}

void PreferenceStorage::Use(std::shared_ptr<engine::PreferenceStore> store)
{
  // Null swaps in a new, separate store; values are not copied over from the previous one.
  _store = store ? std::move(store) : std::make_shared<engine::PreferenceStore>();
}

bool PreferenceStorage::HasKey(const std::string& key) const
{
  return _store->HasKey(key);
}

std::string PreferenceStorage::GetString(const std::string& key, const std::string& def) const
{
  // The key is tested first, so an absent key gives the caller's default whatever the store would
  // answer.
  return _store->HasKey(key) ? _store->GetString(key, def) : def;
}

int PreferenceStorage::GetInt(const std::string& key, int def) const
{
  return _store->HasKey(key) ? _store->GetInt(key, def) : def;
}

float PreferenceStorage::GetFloat(const std::string& key, float def) const
{
  return _store->HasKey(key) ? _store->GetFloat(key, def) : def;
}

void PreferenceStorage::SetString(const std::string& key, const std::string& value)
{
  _store->SetString(key, value);
  _store->Save();
}

void PreferenceStorage::SetInt(const std::string& key, int value)
{
  _store->SetInt(key, value);
  _store->Save();
}

void PreferenceStorage::SetFloat(const std::string& key, float value)
{
  _store->SetFloat(key, value);
  _store->Save();
}

void PreferenceStorage::Delete(const std::string& key)
{
  _store->Delete(key);
  _store->Save();
}

std::string PreferenceStorage::KeepAside(const std::string& key, const std::string& text)
{
  // The chosen key is held until after the flush, then returned.
  std::string aside = _store->KeepAside(key, text);
  _store->Save();
  return aside;
}

} // namespace vela
