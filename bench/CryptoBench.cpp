// Sealing plus opening a 1 KB body through Crpyto (Base64 included) against the bare OpenSSL
// AES-256-GCM calls for the same work (fresh nonce, seal, open), in one run.

#include "vela/core/Crpyto.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>

namespace
{
// Gives 32 characters, one per random byte, which is the 32-byte key length AES-256 takes in the
// bare benchmark. A byte of 200 picks index 200 % 62 = 14, the letter O.
std::string Key()
{
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  std::string key;
  for (unsigned char b : bytes)
    key += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[b % 62];
  return key;
}

std::string Body()
{
  std::string body = "{\"data\":[{\"event_id\":\"3f1c0d52-5a57-4a7e-9d8b-0c6e7c1a9b21\"";
  // The 59-character start grows by 8 a turn to 1027, is cut to 1023, and the closing brace makes
  // exactly 1024. Only the length matters; the result is not valid JSON.
  while (body.size() < 1023)
    body += ",\"k\":\"v\"";
  body.resize(1023);
  return body + "}";
}

void BM_CrpytoSealAndOpen1KB(benchmark::State& state)
{
  const std::string key = Key();
  vela::Crpyto::SetKey(key);
  const std::string body = Body();
  for (auto _ : state)
  {
    auto sealed = vela::Crpyto::Encrypt(body);
    auto opened = vela::Crpyto::Decrypt(*sealed);
    benchmark::DoNotOptimize(opened);
  }
  // Counts the body once per round trip, 1024 bytes, as the other benchmark does, so the two rates
  // compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  vela::Crpyto::SetKey("");
}
BENCHMARK(BM_CrpytoSealAndOpen1KB);

void BM_BareOpenSslGcm1KB(benchmark::State& state)
{
  const std::string key = Key();
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const std::string body = Body();
  const int n = static_cast<int>(body.size());
  // Laid out as 12-byte nonce, ciphertext as long as the body, then 16-byte tag: 12 + 1024 + 16 =
  // 1052. Both buffers are reused by every iteration.
  std::string sealed(12 + body.size() + 16, '\0');
  std::string opened(body.size(), '\0');
  auto* s = reinterpret_cast<unsigned char*>(sealed.data());
  auto* o = reinterpret_cast<unsigned char*>(opened.data());
  const auto* in = reinterpret_cast<const unsigned char*>(body.data());
  for (auto _ : state)
  {
    int len = 0;
    // GCM must not repeat a nonce under one key, so each iteration draws a new one.
    RAND_bytes(s, 12);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> enc(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(enc.get(), EVP_aes_256_gcm(), nullptr, k, s);
    EVP_EncryptUpdate(enc.get(), s + 12, &len, in, n);
    EVP_EncryptFinal_ex(enc.get(), s + 12 + len, &len);
    // The tag exists only after the final call, which leaves len at 0; the offset therefore uses
    // n: 12 + 1024 = 1036.
    EVP_CIPHER_CTX_ctrl(enc.get(), EVP_CTRL_GCM_GET_TAG, 16, s + 12 + n);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> dec(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(dec.get(), EVP_aes_256_gcm(), nullptr, k, s);
    EVP_DecryptUpdate(dec.get(), o, &len, s + 12, n);
    // The expected tag has to be set before the final call, which does the comparison and returns
    // a positive value only on a match.
    EVP_CIPHER_CTX_ctrl(dec.get(), EVP_CTRL_GCM_SET_TAG, 16, s + 12 + n);
    const int ok = EVP_DecryptFinal_ex(dec.get(), o + len, &len);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(opened.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BareOpenSslGcm1KB);
} // namespace

BENCHMARK_MAIN();
