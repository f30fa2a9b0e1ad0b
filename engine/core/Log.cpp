/*
 * Passes each line to one process-wide sink, or to stderr when that sink is empty. The mutex
 * guards the stored sink, not the call into it. LogCapture installs itself as the sink and puts
 * back the one it replaced, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine
{
namespace
{
std::mutex& SinkMutex()
{
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink()
{
  static Log::Sink sink;
  return sink;
}
} // namespace

void Log::Info(std::string_view line)
{
  Write(LogSeverity::Info, line);
}
void Log::Warning(std::string_view line)
{
  Write(LogSeverity::Warning, line);
}
void Log::Error(std::string_view line)
{
  Write(LogSeverity::Error, line);
}

void Log::Write(LogSeverity severity, std::string_view line)
{
  // Copied under the lock and called after its release, so a sink may call SetSink without
  // deadlocking on the non-recursive mutex.
  Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink)
  {
    sink(severity, line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink)
{
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture()
{
  _previous =
      Log::SetSink([this](LogSeverity, std::string_view line) { _lines.emplace_back(line); });
}

LogCapture::~LogCapture()
{
  Log::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view fragment) const
{
  return Count(fragment) > 0;
}

// Counts matching lines, not matches: a line holding the fragment twice adds one.
size_t LogCapture::Count(std::string_view fragment) const
{
  size_t n = 0;
  for (const auto& l : _lines)
    n += l.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

} // namespace engine
