#pragma once

#include "engine/storage/Json.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace services
{

// Every analytics event the stand-in received, one compact JSON object per line in
// `<data dir>/analytics-events.jsonl`, appended and synced to disk before the push is answered.
// Delivery is at least once (a client re-sends what it did not see answered), so the store keeps
// each "event_id" once: a copy of an event already stored is acknowledged and not written again,
// also across restarts. Safe to use from the server's threads.
class EventStore
{
public:
  explicit EventStore(std::filesystem::path dataDir);

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

  // False (with `error`) when the file cannot be written.
  bool Append(const engine::Json::Value& event, std::string* error);
  // The stored lines, oldest first. Lines that are not JSON (a line torn by a crash) are skipped
  // and counted in `unreadable`.
  std::vector<engine::Json::Value> List(size_t* unreadable = nullptr) const;
  static std::vector<std::string> ReadLines(const std::filesystem::path& file);

private:
  std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::unordered_set<std::string> _ids;
  bool _endsMidLine = false; // the last write was torn: the next one starts on a new line
};

} // namespace services
