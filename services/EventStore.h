#pragma once

#include "engine/storage/Json.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace services
{

// Every analytics event the stand-in received, one compact JSON object per line in
// `<data dir>/analytics-events.jsonl`, appended and flushed as it arrives. Safe to use from the
// server's threads.
class EventStore
{
public:
  explicit EventStore(std::filesystem::path dataDir);

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

  // False (with `error`) when the file cannot be written.
  bool Append(const engine::Json::Value& event, std::string* error);
  // The stored lines, oldest first. Lines that are not JSON are skipped and counted in
  // `unreadable`.
  std::vector<engine::Json::Value> List(size_t* unreadable = nullptr) const;
  static std::vector<std::string> ReadLines(const std::filesystem::path& file);

private:
  std::filesystem::path _file;
  mutable std::mutex _mutex;
};

} // namespace services
