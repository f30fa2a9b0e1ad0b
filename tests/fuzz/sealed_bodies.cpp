// Sealed bodies. As they come off the wire: opening never crashes, and whatever opens reads as an
// answer or is refused. As we seal them: the sealed text opens to the same text, and a damaged one
// is refused whole (no partial text): every truncation, a flipped bit in the sealed bytes and a
// flipped bit in a letter of the Base64 text (except the letter bits Base64 leaves unused before
// its padding, which do not change the sealed bytes). The flips go into every byte and letter of
// a short body, and into 64 spread over a longer one (its first and last always), so that a run
// still tries many bodies.

#include "fuzz/FuzzSupport.h"
#include "vela/core/Crpyto.h"
#include "vela/core/GameConfigMessages.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::string_view kKey = "fuzzkeyfuzzkeyfuzzkeyfuzzkey0123"; // 32 characters

using fuzz::Check;

// Every position of a short body; 64 spread over a longer one, the first and the last among them.
std::vector<size_t> Positions(size_t count)
{
  constexpr size_t kMost = 64;
  std::vector<size_t> positions;
  for (size_t n = 0; n < std::min(count, kMost); ++n)
    positions.push_back(count <= kMost ? n : n * (count - 1) / (kMost - 1));
  return positions;
}

void Refused(std::string_view damaged, const char* what)
{
  Check(!vela::Crpyto::Decrypt(damaged, kKey).has_value(), what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  const std::string_view text = fuzz::Text(data, size);
  if (auto opened = vela::Crpyto::Decrypt(text, kKey))
  {
    vela::GetGameConfigResponse answer;
    (void)engine::Json::FromJson(*opened, answer);
  }

  const auto sealed = vela::Crpyto::Encrypt(text, kKey);
  Check(sealed.has_value(), "sealing failed");
  const auto back = vela::Crpyto::Decrypt(*sealed, kKey);
  Check(back && *back == text, "the sealed text does not open to the text");
  if (text.empty())
    return 0;

  // Every truncation, down to one letter (the empty body is the empty message by definition).
  for (size_t length = 1; length < sealed->size(); ++length)
    Refused(std::string_view(*sealed).substr(0, length), "a truncated body opened");

  // One flipped bit in a byte of nonce, ciphertext or tag (the bit moves along with the byte).
  const auto raw = vela::Crpyto::FromBase64(*sealed);
  Check(raw.has_value(), "the sealed text is not Base64");
  std::string bytes = *raw;
  for (size_t i : Positions(bytes.size()))
  {
    const char bit = static_cast<char>(1 << ((i + size) % 8));
    bytes[i] ^= bit;
    Refused(vela::Crpyto::ToBase64(bytes), "a body with a flipped bit opened");
    bytes[i] ^= bit;
  }

  // One flipped bit in a letter of the text: refused, unless the letter is the last one before
  // the padding and the bit is one Base64 does not use there (the bytes are unchanged).
  std::string letters = *sealed;
  const size_t padding = letters.size() - letters.find_last_not_of('=') - 1;
  for (size_t i : Positions(letters.size()))
  {
    const char bit = static_cast<char>(1 << ((i + size) % 7));
    letters[i] ^= bit;
    const auto opened = vela::Crpyto::Decrypt(letters, kKey);
    const bool unusedBits = padding > 0 && i == letters.size() - padding - 1;
    if (opened)
      Check(unusedBits && *opened == text && vela::Crpyto::FromBase64(letters) == raw,
            "a text with a flipped letter opened");
    letters[i] ^= bit;
  }
  return 0;
}
