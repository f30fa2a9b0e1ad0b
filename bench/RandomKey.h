#pragma once

// A fresh cipher key for a benchmark run: 32 letters and digits from OpenSSL's generator.

#include <openssl/rand.h>
#include <string>

namespace bench
{
inline std::string RandomKey()
{
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  std::string key;
  for (unsigned char b : bytes)
    key += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[b % 62];
  return key;
}
} // namespace bench
