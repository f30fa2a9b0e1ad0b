#pragma once

#include "engine/storage/Json.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services
{

// One device's consent choice, as the consent service keeps it.
struct ConsentChoice
{
  std::string device_id;
  std::string idfa;
  bool ads_consent = false;
};

STITCHWORKS_JSON_RECORD(ConsentChoice, device_id, idfa, ads_consent)

// The consent choices received, one per device (the choice's "device_id"; a choice without one is
// kept under its advertising id), in `<data dir>/consents.json`, written durably before a choice
// is acknowledged. The consent query of a device with a choice on record is answered with it.
// Safe to use from the server's threads.
class ConsentStore
{
public:
  // Reads the stored choices; a file that does not read is reported in `problem` and the store
  // starts empty (the file is replaced by the next choice).
  explicit ConsentStore(std::filesystem::path dataDir, std::string* problem = nullptr);

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

  // Keeps `choice` (replacing the device's earlier one) and writes the file. False, with
  // `problem`, when it could not be written: the choice is then not kept.
  bool Record(const ConsentChoice& choice, std::string* problem);
  // The choice on record for the device, or for the advertising id when the device id is empty.
  std::optional<ConsentChoice> Find(const std::string& deviceId, const std::string& idfa) const;
  // Every choice on record, by device.
  std::vector<ConsentChoice> List() const;

private:
  static std::string KeyOf(const std::string& deviceId, const std::string& idfa);

  std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::map<std::string, ConsentChoice> _choices;
};

} // namespace services
