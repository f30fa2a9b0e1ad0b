/*
 * Makes random GUID texts and time-ordered numeric ids; the numeric ids share one mutex-guarded
 * state, so threads draw from a single sequence.
 */
#include "vela/core/Ids.h"

#include "vela/core/Clock.h"

#include <mutex>
#include <openssl/rand.h>
#include <uuid/uuid.h>

namespace vela
{

std::string NewGuid()
{
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters and the terminating null.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

int64_t NewSnowflakeId()
{
  constexpr int64_t kEpochMs = 1577836800000; // 2020-01-01T00:00:00Z
  static std::mutex mutex;
  static int64_t worker = -1;
  static int64_t lastMs = 0;
  static int64_t sequence = 0;
  std::lock_guard lock(mutex);
  if (worker < 0)
  {
    unsigned char bytes[2] = {0, 0};
    RAND_bytes(bytes, sizeof bytes);
    worker = ((bytes[0] << 8) | bytes[1]) & 0x3ff;
  }
  int64_t ms = UnixTimeMs() - kEpochMs;
  if (ms < lastMs)
    ms = lastMs; // the clock went back: stay ordered
  if (ms == lastMs)
  {
    sequence = (sequence + 1) & 0xfff;
    if (sequence == 0)
      ++ms; // 4096 ids in one millisecond: borrow the next one
  }
  else
  {
    sequence = 0;
  }
  lastMs = ms;
  // With ms 1000, worker 5 and sequence 3: 1000 * 4194304 + 5 * 4096 + 3 = 4194324483.
  return ((ms & 0x1ffffffffff) << 22) | (worker << 12) | sequence;
}

} // namespace vela
