/*
 * Formats the SDK's log lines and passes them to the engine's log. The level filter sits in the
 * header's templates, so whatever reaches Write is written.
 */
#include "vela/core/Log.h"

#include "engine/core/Log.h"

namespace vela
{

const char* LogLevelName(LogLevel level)
{
  switch (level)
  {
  case LogLevel::Error:
    return "Error";
  case LogLevel::Warning:
    return "Warning";
  case LogLevel::Info:
    return "Info";
  case LogLevel::Debug:
    return "Debug";
  }
  return "?";
}

void Log::SetLogLevel(LogLevel level, bool /*force*/)
{
  _level = level;
}

std::string Log::Format(std::string_view tag, std::string_view level, std::string_view message)
{
  std::string line;
  // The fixed characters come to 9, so the line is built without growing again.
  line.reserve(tag.size() + level.size() + message.size() + 10);
  line += '[';
  line += level;
  line += "]Vela/";
  line += tag;
  line += ": ";
  line += message;
  return line;
}

void Log::Write(int severity, std::string_view word, std::string_view tag,
                const std::string& message)
{
  const std::string line = Format(tag, word, message);
  switch (severity)
  {
  case 0:
    engine::Log::Info(line);
    break;
  case 1:
    engine::Log::Warning(line);
    break;
  // Error's severity 2 lands here, as would any other number, so no line is dropped.
  default:
    engine::Log::Error(line);
    break;
  }
}

void Log::Exception(const std::exception& exception, std::string_view tag)
{
  // Both overloads end in the text one, which sends the text without Format.
  Exception(std::string_view(exception.what()), tag);
}

void Log::Exception(std::string_view what, std::string_view /*tag*/)
{
  engine::Log::Error(what);
}

} // namespace vela
