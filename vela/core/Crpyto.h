#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vela
{

// The cipher of the SDK's request and response bodies: AES-256-GCM with a fresh 96-bit nonce from
// a cryptographic source for every message, a 128-bit tag and no associated data. A sealed message
// is the standard Base64 text (with padding) of nonce || ciphertext || tag.
//
// The key is a setting (see VelaSettings), 32 characters whose UTF-8 bytes are the 256-bit key,
// shared with the services. It is held here only and never logged. Nothing here throws: failures
// give null (std::nullopt).
class Crpyto
{
public:
  static constexpr int NonceBitSize = 96;
  static constexpr int MacBitSize = 128;
  static constexpr int KeyBitSize = 256;

  // Empty input gives the empty text; otherwise the sealed text. Null (and an error line, tag
  // "InternalEncrypt") when the key is not 32 bytes.
  static std::optional<std::string> Encrypt(std::string_view rawData);
  // Empty input gives the empty text; otherwise the opened text. Null when the text is not Base64,
  // too short, the key is not 32 bytes (an error line, tag "InternalDecrypt") or the tag does not
  // match.
  static std::optional<std::string> Decrypt(std::string_view base64Encoded);

  // Sealing and opening with an explicit key, for the services stand-in and tests.
  static std::optional<std::string> Encrypt(std::string_view rawData, std::string_view key);
  static std::optional<std::string> Decrypt(std::string_view base64Encoded, std::string_view key);

  // The shared key (empty: none). The previous key is wiped from memory.
  static void SetKey(std::string_view key);
  static bool HasValidKey();

  static std::string ToBase64(std::string_view bytes);
  static std::optional<std::string> FromBase64(std::string_view text);
};

} // namespace vela
