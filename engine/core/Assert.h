#pragma once

#include <string_view>

// Checks against a programmer's misuse of an interface (a call it forbids, a wiring left out),
// never against bad data, which gets a message naming what was wrong. A failed check stops a
// debug or sanitizer build at once with the message and the place; a release build logs it as an
// error and the caller goes on with its safe fallback:
//
//   if (!STITCHWORKS_ASSERT(!_inFrame, "Scene::Step called from inside a frame's hook"))
//     return;
//
// The expression is true when the condition held.
#define STITCHWORKS_ASSERT(condition, message)                                                     \
  ((condition) ? true : (::engine::AssertFailed((message), __FILE__, __LINE__), false))

namespace engine
{
// Whether a failed check stops the program (debug and sanitizer builds) or only logs (release).
constexpr bool kAssertsAreFatal =
#ifdef NDEBUG
    false;
#else
    true;
#endif

// What STITCHWORKS_ASSERT calls when its condition does not hold.
void AssertFailed(std::string_view message, const char* file, int line);
} // namespace engine
