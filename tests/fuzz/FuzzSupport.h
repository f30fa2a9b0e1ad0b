#pragma once

// Shared by the harnesses: quiet logs, a scratch folder on a memory file system when there is one,
// and the input as text.

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz
{
inline void Quiet()
{
  static const bool once = []
  {
    engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
    return true;
  }();
  (void)once;
}

// A folder of this process's own, made once and removed when the process ends; the harness
// empties it for each input.
inline const std::filesystem::path& Scratch()
{
  struct Folder
  {
    std::filesystem::path path;
    Folder()
    {
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                             ? "/dev/shm"
                                             : std::filesystem::temp_directory_path();
      std::string pattern = (base / "stitchworks-fuzz-XXXXXX").string();
      path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline void EmptyScratch()
{
  for (const auto& entry : std::filesystem::directory_iterator(Scratch()))
    std::filesystem::remove_all(entry.path());
}

inline std::string_view Text(const uint8_t* data, size_t size)
{
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with `what` on stderr when `ok` is false.
inline void Check(bool ok, const char* what)
{
  if (ok)
    return;
  std::fprintf(stderr, "oracle: %s\n", what);
  __builtin_trap();
}

// Reads `text` as a T and, when it reads, writes it again: the written text reads back to the
// same record (written again, it is the same text). Returns whether `text` read.
template <class T> bool RoundTrip(std::string_view text)
{
  T record;
  if (!engine::Json::FromJson(text, record))
    return false;
  const std::string written = engine::Json::ToJson(record);
  T again;
  Check(engine::Json::FromJson(written, again), "a written record does not read back");
  Check(engine::Json::ToJson(again) == written, "a written record reads back to another record");
  return true;
}

// The first byte picks one of `count` cases; the rest is that case's input.
inline size_t Pick(const uint8_t*& data, size_t& size, size_t count)
{
  if (size == 0)
    return 0;
  const size_t pick = data[0] % count;
  ++data;
  --size;
  return pick;
}
} // namespace fuzz
