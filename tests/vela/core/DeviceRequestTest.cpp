/*
 * Compares the JSON text of the device requests character by character, so field order and names
 * count as well as values. One template fills the shared members and one prefix holds their
 * expected text; each case adds only its own ending.
 */
#include "vela/core/DeviceRequest.h"

#include "vela/core/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"

#include <gtest/gtest.h>

namespace
{
// Works for a type with these seven members. The version is left alone, so the one in the output
// comes from the request itself.
template <class T> T Filled()
{
  T request;
  request.UserAdvertisingId = "ad";
  request.BundleId = "com.stitchworks.game";
  request.Locale = "en_GB";
  request.AppVersion = "1.2";
  request.SdkVersion = "2.0.5";
  request.DeviceId = "dev";
  request.OrvoId = "game";
  return request;
}

// Ends in a comma so that each case can append its version field. "os" is not set by Filled.
constexpr const char* kDevice =
    R"("idfa":"ad","bundle_id":"com.stitchworks.game","locale":"en_GB",)"
    R"("os":"android","app_version":"1.2","sdk_version":"2.0.5",)"
    R"("device_id":"dev",)";
} // namespace

// The three device requests share their fields; each keeps its own version and its wire form.
TEST(DeviceRequestTest, EachBodyWritesTheDeviceFieldsThenItsVersionThenTheGameId)
{
  auto choice = Filled<vela::SetConsentRequest>();
  choice.AdsConsent = true;
  const std::pair<std::string, std::string> cases[] = {
      {engine::Json::ToJson(Filled<vela::BaseRequest>()),
       std::string("{") + kDevice + R"("gdpr_version":"v3","orvo_id":"game"})"},
      {engine::Json::ToJson(choice),
       std::string("{") + kDevice + R"("gdpr_version":"v3","orvo_id":"game","ac":true})"},
      {engine::Json::ToJson(Filled<vela::GetGameConfigRequest>()),
       std::string("{") + kDevice + R"("version":"v3","orvo_id":"game"})"},
      {engine::Json::ToJson(Filled<vela::GetCrossPromotionRequest>()),
       std::string("{") + kDevice + R"("version":"v1","orvo_id":"game"})"},
  };
  for (const auto& [written, expected] : cases)
    EXPECT_EQ(written, expected);
}
