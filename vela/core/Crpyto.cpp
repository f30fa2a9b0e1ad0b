/*
 * Encrypts text with AES-256-GCM into Base64 and back. The shared key sits in one locked slot; the
 * overloads without a key argument copy it to the stack and call the overloads with one. Those
 * check the key's length and use the calling thread's ThreadCipher, so no lock is held while a
 * message is processed. A message is laid out as nonce, ciphertext, tag. Opening takes two steps,
 * Decode and then Open, which share the thread's scratch buffer. Empty input gives empty output
 * without needing a key.
 */
#include "vela/core/Crpyto.h"

#include "vela/core/Log.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace vela
{
namespace
{
constexpr size_t kNonceBytes = Crpyto::NonceBitSize / 8;
constexpr size_t kTagBytes = Crpyto::MacBitSize / 8;
// For AES-256 this is 256 / 8 = 32.
constexpr size_t kKeyBytes = Crpyto::KeyBitSize / 8;

// The key lives in one buffer that is wiped whenever it is replaced.
struct KeySlot
{
  std::mutex mutex;
  std::string key;
  ~KeySlot()
  {
    if (!key.empty())
      OPENSSL_cleanse(key.data(), key.size());
  }
};

KeySlot& Slot()
{
  static KeySlot slot;
  return slot;
}

// The shared key, copied into a caller's buffer without touching the heap. False when it is not
// 32 bytes.
bool CurrentKey(unsigned char (&out)[kKeyBytes])
{
  // The lock covers only the check and the copy; a key set afterwards does not affect a message
  // already under way.
  std::lock_guard lock(Slot().mutex);
  if (Slot().key.size() != kKeyBytes)
    return false;
  std::copy(Slot().key.begin(), Slot().key.end(), out);
  return true;
}

// Wipes a key buffer when it goes out of scope.
struct KeyBuffer
{
  unsigned char bytes[kKeyBytes] = {};
  ~KeyBuffer() { OPENSSL_cleanse(bytes, sizeof bytes); }
  // The view points into this buffer and must not outlive it.
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes), sizeof bytes}; }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Cipher = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;

// The cipher, fetched once for the program.
const EVP_CIPHER* Aes256Gcm()
{
  // A failed fetch leaves null here for the rest of the program; UseKey checks for it.
  static const Cipher cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr), &EVP_CIPHER_free);
  return cipher.get();
}

// One sealing and one opening context per thread, keyed once: a message only sets its nonce.
// The key schedule is re-made only when another key comes. Scratch buffers keep the raw bytes
// between the cipher and the Base64 text.
class ThreadCipher
{
public:
  ~ThreadCipher() { OPENSSL_cleanse(_key, sizeof _key); }

  static ThreadCipher& Get()
  {
    // Each thread has its own contexts and buffer, so they need no lock, but the next Seal or
    // Decode on the thread overwrites raw().
    thread_local ThreadCipher cipher;
    return cipher;
  }

  bool Seal(std::string_view message, std::string_view key, std::string& out)
  {
    if (!UseKey(key))
      return false;
    _raw.resize(kNonceBytes + message.size() + kTagBytes);
    unsigned char* bytes = _raw.data();
    int written = 0;
    int final = 0;
    // Each message needs a fresh nonce, because GCM loses its protection when one repeats under
    // the same key. Passing only the nonce keeps the cipher and key set by UseKey. The tag exists
    // only after the final step, so it is fetched last.
    if (RAND_bytes(bytes, static_cast<int>(kNonceBytes)) != 1 ||
        EVP_EncryptInit_ex(_seal.get(), nullptr, nullptr, nullptr, bytes) != 1 ||
        EVP_EncryptUpdate(_seal.get(), bytes + kNonceBytes, &written,
                          reinterpret_cast<const unsigned char*>(message.data()),
                          static_cast<int>(message.size())) != 1 ||
        EVP_EncryptFinal_ex(_seal.get(), bytes + kNonceBytes + written, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(_seal.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            bytes + kNonceBytes + message.size()) != 1)
      return false;
    // Every started group of three bytes gives four letters: 31 bytes give 4 * (33 / 3) = 44.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    out.resize(4 * ((_raw.size() + 2) / 3));
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                  static_cast<int>(_raw.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return true;
  }

  // The Base64 text decoded into the scratch buffer; false when it is not standard Base64.
  bool Decode(std::string_view text);
  const std::vector<unsigned char>& raw() const { return _raw; }

  // Works on what Decode left in the scratch buffer. On false, plain may hold bytes that failed
  // the tag check, and the caller must drop them.
  bool Open(std::string_view key, std::string& plain)
  {
    // The size is checked first, as the unsigned subtraction below would wrap around for a shorter
    // message.
    if (_raw.size() < kNonceBytes + kTagBytes || !UseKey(key))
      return false;
    const unsigned char* in = _raw.data();
    const size_t cipherSize = _raw.size() - kNonceBytes - kTagBytes;
    plain.resize(cipherSize);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    unsigned char tag[kTagBytes];
    std::copy(in + kNonceBytes + cipherSize, in + _raw.size(), tag);
    int written = 0;
    int final = 0;
    // The expected tag must be set before the final step, which compares it; until that returns 1
    // the output is unverified.
    return EVP_DecryptInit_ex(_open.get(), nullptr, nullptr, nullptr, in) == 1 &&
           EVP_DecryptUpdate(_open.get(), out, &written, in + kNonceBytes,
                             static_cast<int>(cipherSize)) == 1 &&
           EVP_CIPHER_CTX_ctrl(_open.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                               tag) == 1 &&
           EVP_DecryptFinal_ex(_open.get(), out + written, &final) == 1;
  }

private:
  // Reads kKeyBytes bytes from key without checking its size; Encrypt and Decrypt do that
  // beforehand.
  bool UseKey(std::string_view key)
  {
    if (!_seal || !_open || !Aes256Gcm())
      return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    // CRYPTO_memcmp takes the same time wherever the keys differ, so timing tells nothing about
    // the key.
    if (_keyed && CRYPTO_memcmp(k, _key, kKeyBytes) == 0)
      return true;
    // Cleared before the contexts are touched, so a failure halfway makes the next call set both
    // up again.
    _keyed = false;
    const int ivLength = static_cast<int>(kNonceBytes);
    // The order matters: the cipher must be chosen before its nonce length can be set, and the key
    // follows once the length is fixed.
    if (EVP_EncryptInit_ex(_seal.get(), Aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(_seal.get(), EVP_CTRL_GCM_SET_IVLEN, ivLength, nullptr) != 1 ||
        EVP_EncryptInit_ex(_seal.get(), nullptr, nullptr, k, nullptr) != 1 ||
        EVP_DecryptInit_ex(_open.get(), Aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(_open.get(), EVP_CTRL_GCM_SET_IVLEN, ivLength, nullptr) != 1 ||
        EVP_DecryptInit_ex(_open.get(), nullptr, nullptr, k, nullptr) != 1)
      return false;
    std::copy(k, k + kKeyBytes, _key);
    _keyed = true;
    return true;
  }

  // Either context may be null if its allocation failed, which UseKey reports as false.
  CipherContext _seal{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  CipherContext _open{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  unsigned char _key[kKeyBytes] = {};
  bool _keyed = false;
  std::vector<unsigned char> _raw;
};

// The value of each letter of standard Base64; kNotBase64 for every other byte.
constexpr uint8_t kNotBase64 = 0x80;
// A letter's position in the alphabet is its value: 'A' is 0, 'a' is 26 and '/' is 63.
constexpr std::array<uint8_t, 256> Base64Values()
{
  std::array<uint8_t, 256> table{};
  table.fill(kNotBase64);
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (uint8_t v = 0; v < 64; ++v)
    table[static_cast<unsigned char>(letters[v])] = v;
  return table;
}
constexpr std::array<uint8_t, 256> kBase64Values = Base64Values();

bool ThreadCipher::Decode(std::string_view text)
{
  // Standard Base64 only: whole groups of four letters, '=' only as the last one or two. One
  // table look-up per letter checks and decodes at once; no branch per letter.
  if (text.size() % 4 != 0)
    return false;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    ++padding;
  // With '=' only in the last place but one, as in "AB=C", padding is 1 and that '=' is looked up
  // as a letter below, which rejects the text.
  if (text.size() > 1 && text[text.size() - 2] == '=')
    ++padding;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const size_t groups = text.size() / 4;
  // Padding means at least one group, so this cannot go below zero: "QUI=" gives 3 * 1 - 1 = 2
  // bytes.
  _raw.resize(3 * groups - padding);
  unsigned char* out = _raw.data();
  const uint8_t* values = kBase64Values.data();
  uint32_t bad = 0;
  const size_t whole = padding > 0 ? groups - 1 : groups;
  for (size_t g = 0; g < whole; ++g, in += 4, out += 3)
  {
    const uint32_t a = values[in[0]], b = values[in[1]], c = values[in[2]], d = values[in[3]];
    bad |= a | b | c | d;
    // Four values of six bits make three bytes: "QUJD" is 16, 20, 9, 3, which gives 0x414243, the
    // bytes of "ABC".
    const uint32_t bits = a << 18 | b << 12 | c << 6 | d;
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
  }
  if (padding > 0)
  {
    const uint32_t a = values[in[0]], b = values[in[1]];
    // One '=' leaves three letters for two bytes, two leave two letters for one byte. The mask
    // below keeps the marker bit out of the data.
    const uint32_t c = padding == 1 ? values[in[2]] : 0;
    bad |= a | b | c;
    const uint32_t bits = a << 18 | b << 12 | (c & 0x3F) << 6;
    out[0] = static_cast<unsigned char>(bits >> 16);
    if (padding == 1)
      out[1] = static_cast<unsigned char>(bits >> 8);
  }
  // Valid values end at 63, so the marker bit appears only if some letter was bad. The buffer then
  // holds rubbish and must not be used.
  return (bad & kNotBase64) == 0;
}

std::string KeySizeMessage()
{
  return "Key needs to be " + std::to_string(Crpyto::KeyBitSize) + " bit!";
}
} // namespace

std::optional<std::string> Crpyto::Encrypt(std::string_view rawData)
{
  if (rawData.empty())
    return std::string();
  KeyBuffer key;
  if (!CurrentKey(key.bytes))
  {
    Log::Instance().Error(KeySizeMessage(), "InternalEncrypt");
    return std::nullopt;
  }
  return Encrypt(rawData, key.view());
}

std::optional<std::string> Crpyto::Decrypt(std::string_view base64Encoded)
{
  if (base64Encoded.empty())
    return std::string();
  KeyBuffer key;
  if (!CurrentKey(key.bytes))
  {
    Log::Instance().Error(KeySizeMessage(), "InternalDecrypt");
    return std::nullopt;
  }
  return Decrypt(base64Encoded, key.view());
}

std::optional<std::string> Crpyto::Encrypt(std::string_view rawData, std::string_view key)
{
  if (rawData.empty())
    return std::string();
  if (key.size() != kKeyBytes)
  {
    Log::Instance().Error(KeySizeMessage(), "InternalEncrypt");
    return std::nullopt;
  }
  std::string out;
  // A failure in the cipher itself gives nullopt without a log entry, unlike a wrong key size.
  if (!ThreadCipher::Get().Seal(rawData, key, out))
    return std::nullopt;
  return out;
}

std::optional<std::string> Crpyto::Decrypt(std::string_view base64Encoded, std::string_view key)
{
  if (base64Encoded.empty())
    return std::string();
  if (key.size() != kKeyBytes)
  {
    Log::Instance().Error(KeySizeMessage(), "InternalDecrypt");
    return std::nullopt;
  }
  // Decode and Open must run on the same object, since the decoded bytes pass between them in its
  // buffer.
  ThreadCipher& cipher = ThreadCipher::Get();
  if (!cipher.Decode(base64Encoded))
    return std::nullopt;
  if (cipher.raw().empty())
  {
    Log::Instance().Error("Invalid message!", "InternalDecrypt");
    return std::nullopt;
  }
  std::string plain;
  // A wrong key and altered data both end here, as the tag does not match.
  if (!cipher.Open(key, plain))
    return std::nullopt;
  return plain;
}

void Crpyto::SetKey(std::string_view key)
{
  std::lock_guard lock(Slot().mutex);
  // Wiped before the assignment, because a longer key may move the string to new memory and
  // release the old bytes as they are.
  if (!Slot().key.empty())
    OPENSSL_cleanse(Slot().key.data(), Slot().key.size());
  // Any length is stored; a wrong one shows up in HasValidKey and as an error when the key is
  // used.
  Slot().key.assign(key);
}

bool Crpyto::HasValidKey()
{
  std::lock_guard lock(Slot().mutex);
  return Slot().key.size() == kKeyBytes;
}

std::string Crpyto::ToBase64(std::string_view bytes)
{
  // One byte gives 4 letters and four bytes give 8, with '=' filling the last group.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::string> Crpyto::FromBase64(std::string_view text)
{
  ThreadCipher& cipher = ThreadCipher::Get();
  if (!cipher.Decode(text))
    return std::nullopt;
  // Returns a copy, since the scratch buffer is reused; empty text gives an empty string, not
  // nullopt.
  return std::string(cipher.raw().begin(), cipher.raw().end());
}

} // namespace vela
