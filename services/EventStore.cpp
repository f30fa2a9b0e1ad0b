/*
 * Appends events to a file of JSON lines and remembers their ids in a set, which the constructor
 * rebuilds from that file. Append consults the set to drop repeats, while List reads the file
 * afresh. Events without a non-empty text id are stored every time.
 */
#include "services/EventStore.h"

#include "engine/storage/DurableFile.h"

#include <fstream>

namespace services
{

namespace
{
std::string IdOf(const engine::Json::Value& event)
{
  const auto it = event.find("event_id");
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

EventStore::EventStore(std::filesystem::path dataDir) : _file(FileIn(dataDir))
{
  std::ifstream in(_file, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
  {
    // "a\nb" ends with this true, "a\n" with false: there the read after the last break fails and
    // the loop body does not run again.
    _endsMidLine = in.eof(); // the last line had no line break
    if (auto value = engine::Json::Parse(line); value && value->is_object())
      if (auto id = IdOf(*value); !id.empty())
        _ids.insert(std::move(id));
  }
}

std::filesystem::path EventStore::FileIn(const std::filesystem::path& dataDir)
{
  return dataDir / "analytics-events.jsonl";
}

bool EventStore::Append(const engine::Json::Value& event, std::string* error)
{
  std::string id = IdOf(event);
  // Spans check, write and insert, so two threads with the same id cannot both write it.
  std::lock_guard lock(_mutex);
  if (!id.empty() && _ids.contains(id))
    return true;
  std::string line = _endsMidLine ? "\n" : "";
  line += engine::Json::Dump(event) + "\n";
  if (!engine::AppendDurably(_file, line, error))
  {
    // If nothing was written after all, the extra break makes an empty line, which ReadLines
    // skips.
    _endsMidLine = true; // a part may have reached the file
    return false;
  }
  _endsMidLine = false;
  if (!id.empty())
    _ids.insert(std::move(id));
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
    // Only the reading is locked; parsing does not hold up Append.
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
