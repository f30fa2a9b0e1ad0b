/*
 * Keeps consent choices in a map that mirrors a JSON file, read once at construction and rewritten
 * whole by each Record. Record and Find both go through KeyOf, so a choice is looked up under the
 * key it was stored with.
 */
#include "services/ConsentStore.h"

#include "engine/storage/DurableFile.h"

namespace services
{

ConsentStore::ConsentStore(std::filesystem::path dataDir, std::string* problem)
    : _file(FileIn(dataDir))
{
  if (!std::filesystem::exists(_file))
    return;
  std::string why;
  if (!engine::Json::FromJsonFile(_file, _choices, &why))
  {
    // A failed read may have filled part of the map.
    _choices.clear();
    if (problem)
      *problem = why;
  }
}

std::filesystem::path ConsentStore::FileIn(const std::filesystem::path& dataDir)
{
  return dataDir / "consents.json";
}

std::string ConsentStore::KeyOf(const std::string& deviceId, const std::string& idfa)
{
  // Device "d7" gives "d7" whatever the advertising id; an empty device id with "A1" gives
  // "idfa:A1".
  return deviceId.empty() ? "idfa:" + idfa : deviceId;
}

bool ConsentStore::Record(const ConsentChoice& choice, std::string* problem)
{
  std::lock_guard lock(_mutex);
  auto choices = _choices;
  choices[KeyOf(choice.device_id, choice.idfa)] = choice;
  std::string why;
  if (!engine::WriteFileDurably(_file, engine::Json::ToJson(choices), &why))
  {
    if (problem)
      *problem = "the consent could not be stored: " + why;
    return false;
  }
  // Swapped in only after the write succeeded, so queries never see a choice that the file lacks.
  _choices = std::move(choices);
  return true;
}

std::optional<ConsentChoice> ConsentStore::Find(const std::string& deviceId,
                                                const std::string& idfa) const
{
  std::lock_guard lock(_mutex);
  const auto it = _choices.find(KeyOf(deviceId, idfa));
  if (it == _choices.end())
    return std::nullopt;
  return it->second;
}

std::vector<ConsentChoice> ConsentStore::List() const
{
  std::lock_guard lock(_mutex);
  std::vector<ConsentChoice> out;
  for (const auto& [key, choice] : _choices)
    out.push_back(choice);
  return out;
}

} // namespace services
