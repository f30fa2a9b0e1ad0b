#pragma once

#include <cstdint>
#include <functional>

namespace vela
{

// Unix time in milliseconds (UTC): the one wall-clock reading the SDK makes, for event and user
// records. Tests replace the source to get fixed times; an empty source restores the system clock.
int64_t UnixTimeMs();
void SetUnixTimeSource(std::function<int64_t()> source);

// The local time zone's current offset from UTC, in seconds.
double LocalUtcOffsetSeconds();

} // namespace vela
