#pragma once

// The JSON utility, for the SDK's records. GCC 12 at -O3 reports a false -Wrestrict inside
// std::string's operator+ as inlined into the utility's readers (GCC bug 105651); the readers are
// sound, so that one warning is silenced for the header's own lines only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "engine/storage/Json.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
