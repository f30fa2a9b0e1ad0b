#pragma once

#include <cstdint>
#include <string>

namespace vela
{

// A new random GUID text, lower-case hexadecimal with hyphens, from a cryptographic source.
std::string NewGuid();
// "00000000-0000-0000-0000-000000000000": the advertising id when ad tracking is limited.
inline constexpr const char* kZeroGuid = "00000000-0000-0000-0000-000000000000";

// A time-ordered unique 64-bit id: 41 bits of milliseconds since 2020-01-01 UTC, 10 random bits
// drawn once per process, 12 bits of sequence within the millisecond. Positive; later calls give
// larger ids.
int64_t NewSnowflakeId();

} // namespace vela
