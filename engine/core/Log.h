#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LogSeverity
{
  Info,
  Warning,
  Error,
};

// The engine's log. Lines go to stderr unless a sink is installed (tests capture lines, the
// command line may silence them). Plain lines: the game writes its own text.
class Log
{
public:
  using Sink = std::function<void(LogSeverity, std::string_view)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogSeverity severity, std::string_view line);

  // Replaces the sink; returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);
};

// Collects log lines while alive and restores the previous sink afterwards.
class LogCapture
{
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return _lines; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { _lines.clear(); }

private:
  std::vector<std::string> _lines;
  Log::Sink _previous;
};

} // namespace engine
