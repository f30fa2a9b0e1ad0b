// What the services stand-in reads from its callers: every request body type and the fault
// switches (control JSON and command-line specs). The first byte picks which.

#include "fuzz/FuzzSupport.h"
#include "services/FaultSwitches.h"
#include "vela/analytics/EventQueue.h"
#include "vela/consent/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"

namespace
{
template <class T> void Read(std::string_view text)
{
  T request;
  if (engine::Json::FromJson(text, request))
    (void)engine::Json::ToJson(request);
}
} // namespace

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
    Read<vela::BaseRequest>(text);
    break;
  case 1:
    Read<vela::SetConsentRequest>(text);
    break;
  case 2:
    Read<vela::GetGameConfigRequest>(text);
    break;
  case 3:
    Read<vela::PushBatchRequest>(text);
    break;
  case 4:
    Read<vela::GetCrossPromotionRequest>(text);
    break;
  case 5:
    (void)services::ParseFaultJson(std::string(text), endpoint, fault, &error);
    break;
  default:
    (void)services::ParseFaultSpec(std::string(text), endpoint, fault, &error);
    break;
  }
  return 0;
}
