#include "services/EventStore.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace services
{

EventStore::EventStore(std::filesystem::path dataDir) : _file(FileIn(dataDir)) {}

std::filesystem::path EventStore::FileIn(const std::filesystem::path& dataDir)
{
  return dataDir / "analytics-events.jsonl";
}

bool EventStore::Append(const engine::Json::Value& event, std::string* error)
{
  const std::string line = engine::Json::Dump(event) + "\n";
  std::lock_guard lock(_mutex);
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(_file.c_str(), "ab"), &std::fclose);
  if (!file || std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
      std::fflush(file.get()) != 0)
  {
    if (error)
      *error = _file.string() + ": cannot be written";
    return false;
  }
  return true;
}

std::vector<std::string> EventStore::ReadLines(const std::filesystem::path& file)
{
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty())
      lines.push_back(line);
  return lines;
}

std::vector<engine::Json::Value> EventStore::List(size_t* unreadable) const
{
  std::vector<std::string> lines;
  {
    std::lock_guard lock(_mutex);
    lines = ReadLines(_file);
  }
  std::vector<engine::Json::Value> events;
  size_t bad = 0;
  for (const auto& line : lines)
  {
    if (auto value = engine::Json::Parse(line))
      events.push_back(std::move(*value));
    else
      ++bad;
  }
  if (unreadable)
    *unreadable = bad;
  return events;
}

} // namespace services
