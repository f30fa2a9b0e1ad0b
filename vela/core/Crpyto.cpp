#include "vela/core/Crpyto.h"

#include "vela/core/Log.h"

#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace vela
{
namespace
{
constexpr size_t kNonceBytes = Crpyto::NonceBitSize / 8;
constexpr size_t kTagBytes = Crpyto::MacBitSize / 8;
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

std::string CurrentKey()
{
  std::lock_guard lock(Slot().mutex);
  return Slot().key;
}

// Wipes a copy of the key when it goes out of scope.
struct KeyCopy
{
  std::string value;
  ~KeyCopy()
  {
    if (!value.empty())
      OPENSSL_cleanse(value.data(), value.size());
  }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> Seal(std::string_view message, std::string_view key)
{
  std::string out(kNonceBytes + message.size() + kTagBytes, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  if (RAND_bytes(bytes, static_cast<int>(kNonceBytes)) != 1)
    return std::nullopt;
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx)
    return std::nullopt;
  int written = 0;
  int final = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                          nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), bytes) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes + kNonceBytes, &written,
                        reinterpret_cast<const unsigned char*>(message.data()),
                        static_cast<int>(message.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceBytes + written, &final) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                          bytes + kNonceBytes + message.size()) != 1)
    return std::nullopt;
  return Crpyto::ToBase64(out);
}

std::optional<std::string> Open(std::string_view sealed, std::string_view key)
{
  if (sealed.size() < kNonceBytes + kTagBytes)
    return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  const size_t cipherSize = sealed.size() - kNonceBytes - kTagBytes;
  std::string plain(cipherSize, '\0');
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx)
    return std::nullopt;
  unsigned char tag[kTagBytes];
  std::copy(in + kNonceBytes + cipherSize, in + sealed.size(), tag);
  int written = 0;
  int final = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                          nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), in) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out, &written, in + kNonceBytes, static_cast<int>(cipherSize)) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + written, &final) != 1)
    return std::nullopt;
  return plain;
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
  KeyCopy key{CurrentKey()};
  return Encrypt(rawData, key.value);
}

std::optional<std::string> Crpyto::Decrypt(std::string_view base64Encoded)
{
  if (base64Encoded.empty())
    return std::string();
  KeyCopy key{CurrentKey()};
  return Decrypt(base64Encoded, key.value);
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
  return Seal(rawData, key);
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
  auto sealed = FromBase64(base64Encoded);
  if (!sealed)
    return std::nullopt;
  if (sealed->empty())
  {
    Log::Instance().Error("Invalid message!", "InternalDecrypt");
    return std::nullopt;
  }
  return Open(*sealed, key);
}

void Crpyto::SetKey(std::string_view key)
{
  std::lock_guard lock(Slot().mutex);
  if (!Slot().key.empty())
    OPENSSL_cleanse(Slot().key.data(), Slot().key.size());
  Slot().key.assign(key);
}

bool Crpyto::HasValidKey()
{
  std::lock_guard lock(Slot().mutex);
  return Slot().key.size() == kKeyBytes;
}

std::string Crpyto::ToBase64(std::string_view bytes)
{
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::string> Crpyto::FromBase64(std::string_view text)
{
  if (text.size() % 4 != 0)
    return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=')
    ++padding;
  // EVP_DecodeBlock skips leading and trailing blanks; a text with blanks or '=' in the middle is
  // not standard Base64.
  for (size_t i = 0; i < text.size() - padding; ++i)
  {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
    if (!ok)
      return std::nullopt;
  }
  std::string out(3 * (text.size() / 4), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0)
    return std::nullopt;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

} // namespace vela
