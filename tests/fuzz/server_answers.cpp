// Every answer type a server sends the SDK, as JSON (what an opened body holds): the first byte
// picks the type.

#include "fuzz/FuzzSupport.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"
#include "vela/http/IdentityMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  switch (fuzz::Pick(data, size, 6))
  {
  case 0:
    fuzz::RoundTrip<vela::GetConsentResponse>(fuzz::Text(data, size));
    break;
  case 1:
    fuzz::RoundTrip<vela::SetConsentResponse>(fuzz::Text(data, size));
    break;
  case 2:
    fuzz::RoundTrip<vela::GetGameConfigResponse>(fuzz::Text(data, size));
    break;
  case 3:
    fuzz::RoundTrip<vela::GetLocationResponse>(fuzz::Text(data, size));
    break;
  case 4:
    fuzz::RoundTrip<vela::PushBatchResponse>(fuzz::Text(data, size));
    break;
  default:
    fuzz::RoundTrip<std::vector<vela::GetCrossPromotionResponse>>(fuzz::Text(data, size));
    break;
  }
  return 0;
}
