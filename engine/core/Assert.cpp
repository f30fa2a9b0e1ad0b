/*
 * Reports a failed assertion with its place, then aborts or only logs it, as the compile-time
 * kAssertsAreFatal decides.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine
{

void AssertFailed(std::string_view message, const char* file, int line)
{
  const std::string text =
      "Programmer error: " + std::string(message) + " (" + file + ":" + std::to_string(line) + ")";
  if constexpr (kAssertsAreFatal)
  {
    std::fprintf(stderr, "%s\n", text.c_str());
    // abort need not flush streams, so the text is pushed out first.
    std::fflush(stderr);
    std::abort();
  }
  else
    Log::Error(text);
}

} // namespace engine
