// What the services stand-in reads from its callers: every request body type and the fault
// switches (control JSON and command-line switch lists). The first byte picks which.

#include "fuzz/FuzzSupport.h"
#include "services/FaultSwitches.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  const size_t pick = fuzz::Pick(data, size, 7);
  const std::string_view text = fuzz::Text(data, size);
  vela::RequestType endpoint{};
  services::Fault fault;
  std::string error;
  switch (pick)
  {
  case 0:
    fuzz::RoundTrip<vela::BaseRequest>(text);
    break;
  case 1:
    fuzz::RoundTrip<vela::SetConsentRequest>(text);
    break;
  case 2:
    fuzz::RoundTrip<vela::GetGameConfigRequest>(text);
    break;
  case 3:
    fuzz::RoundTrip<vela::PushBatchRequest>(text);
    break;
  case 4:
    fuzz::RoundTrip<vela::GetCrossPromotionRequest>(text);
    break;
  case 5:
    (void)services::ParseFaultJson(std::string(text), endpoint, fault, &error);
    break;
  default:
    (void)services::ParseFaultSwitchList(std::string(text), endpoint, fault, &error);
    break;
  }
  return 0;
}
