#pragma once

#include "vela/core/AutoSingleton.h"
#include "vela/core/LogLevel.h"

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace vela
{

// The SDK's levelled logger. Lines have the form "[WORD]Vela/tag: message" and go to the engine's
// log; the tag is, by convention, the name of the operation that logs. Main thread only.
//
//   Debug   written at Debug                    "DEBUG"   information
//   Info    written at Info or Debug            "INFO"    information
//   Warn    written at Warning or higher        "WARN"    warning
//   Error   always                              "ERROR"   error
//   Exception  always: the exception's text, unchanged, to the error channel (no tag)
//   Editor  always                              "EDITOR"  information
//
// Messages of any type are written by their text form (booleans as "True"/"False"). Callers that
// build an expensive message check IsEnabled first.
class Log : public AutoSingleton<Log>
{
public:
  template <class M> void Debug(const M& message, std::string_view tag)
  {
    if (IsEnabled(LogLevel::Debug))
      Write(0, "DEBUG", tag, ToText(message));
  }
  template <class M> void Info(const M& message, std::string_view tag)
  {
    if (IsEnabled(LogLevel::Info))
      Write(0, "INFO", tag, ToText(message));
  }
  template <class M> void Warn(const M& message, std::string_view tag)
  {
    if (IsEnabled(LogLevel::Warning))
      Write(1, "WARN", tag, ToText(message));
  }
  template <class M> void Error(const M& message, std::string_view tag)
  {
    Write(2, "ERROR", tag, ToText(message));
  }
  template <class M> void Editor(const M& message, std::string_view tag)
  {
    Write(0, "EDITOR", tag, ToText(message));
  }
  // The tag is not used: the exception's own text is the line.
  void Exception(const std::exception& exception, std::string_view tag = {});
  void Exception(std::string_view what, std::string_view tag = {});

  // `force` has no effect; it is kept for callers that pass it.
  void SetLogLevel(LogLevel level, bool force = false);
  LogLevel GetLogLevel() const { return _level; }
  bool IsEnabled(LogLevel kind) const { return static_cast<int>(_level) >= static_cast<int>(kind); }

  // "[{level}]Vela/{tag}: {message}".
  static std::string Format(std::string_view tag, std::string_view level, std::string_view message);

  template <class M> static std::string ToText(const M& message)
  {
    if constexpr (std::is_same_v<M, bool>)
      return message ? "True" : "False";
    else if constexpr (std::is_convertible_v<const M&, std::string_view>)
      return std::string(std::string_view(message));
    else
    {
      std::ostringstream out;
      out.imbue(std::locale::classic());
      out << message;
      return out.str();
    }
  }

private:
  friend class AutoSingleton<Log>;
  Log() = default;
  // severity: 0 information, 1 warning, 2 error.
  void Write(int severity, std::string_view word, std::string_view tag, const std::string& message);

  LogLevel _level = LogLevel::Error;
};

} // namespace vela
