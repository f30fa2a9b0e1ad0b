/*
 * Reads the wall clock through a replaceable source, and the time zone offset straight from the
 * system.
 */
#include "vela/core/Clock.h"

#include <chrono>
#include <ctime>

namespace vela
{
namespace
{
// A local static is built on first use, so it is ready even for a call made during static
// initialization.
std::function<int64_t()>& Source()
{
  static std::function<int64_t()> source;
  return source;
}
} // namespace

int64_t UnixTimeMs()
{
  if (Source())
    return Source()();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SetUnixTimeSource(std::function<int64_t()> source)
{
  Source() = std::move(source);
}

double LocalUtcOffsetSeconds()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<double>(local.tm_gmtoff);
}

} // namespace vela
