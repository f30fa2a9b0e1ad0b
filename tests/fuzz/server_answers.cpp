// Every answer type a server sends the SDK, as JSON (what an opened body holds): the first byte
// picks the type.

#include "fuzz/FuzzSupport.h"
#include "vela/analytics/EventQueue.h"
#include "vela/consent/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"
#include "vela/http/IdentityMessages.h"

namespace
{
template <class T> void Read(std::string_view text)
{
  T answer;
  if (engine::Json::FromJson(text, answer))
    (void)engine::Json::ToJson(answer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  switch (fuzz::Pick(data, size, 6))
  {
  case 0:
    Read<vela::GetConsentResponse>(fuzz::Text(data, size));
    break;
  case 1:
    Read<vela::SetConsentResponse>(fuzz::Text(data, size));
    break;
  case 2:
    Read<vela::GetGameConfigResponse>(fuzz::Text(data, size));
    break;
  case 3:
    Read<vela::GetLocationResponse>(fuzz::Text(data, size));
    break;
  case 4:
    Read<vela::PushBatchResponse>(fuzz::Text(data, size));
    break;
  default:
    Read<std::vector<vela::GetCrossPromotionResponse>>(fuzz::Text(data, size));
    break;
  }
  return 0;
}
