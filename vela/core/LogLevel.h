#pragma once

#include <cstdint>

namespace vela
{

// How much the SDK logs. A message of a kind is written when the logger's level reaches it.
enum class LogLevel : int32_t
{
  Error = 0,
  Warning = 1,
  Info = 2,
  Debug = 3,
};

// "Error", "Warning", "Info" or "Debug"; the number for a value outside the enumeration.
const char* LogLevelName(LogLevel level);

} // namespace vela
