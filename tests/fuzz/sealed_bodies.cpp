// Sealed bodies as they come off the wire: opening never crashes, and whatever opens reads as an
// answer or is refused.

#include "fuzz/FuzzSupport.h"
#include "vela/core/Crpyto.h"
#include "vela/core/GameConfigMessages.h"

namespace
{
constexpr std::string_view kKey = "fuzzkeyfuzzkeyfuzzkeyfuzzkey0123"; // 32 characters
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
  // And what we seal opens to the same text.
  if (auto sealed = vela::Crpyto::Encrypt(text, kKey))
  {
    auto back = vela::Crpyto::Decrypt(*sealed, kKey);
    if (!back || *back != text)
      __builtin_trap();
  }
  return 0;
}
