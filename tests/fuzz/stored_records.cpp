// What the SDK reads back from the store and from its settings file: the stored event queue,
// the analytics user record, the consent dialog's texts, the promoted game and the settings. The
// first byte picks which.

#include "fuzz/FuzzSupport.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/analytics/AnalyticsRecords.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/VelaSettings.h"
#include "vela/crosspromo/CrossPromoMessages.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  switch (fuzz::Pick(data, size, 5))
  {
  case 0:
  {
    std::vector<vela::EventQueueItem> queue;
    if (engine::Json::FromJson(fuzz::Text(data, size), queue))
      (void)engine::Json::ToJson(queue);
    break;
  }
  case 1:
  {
    vela::UserData user;
    if (engine::Json::FromJson(fuzz::Text(data, size), user))
      (void)engine::Json::ToJson(user);
    break;
  }
  case 2:
    fuzz::RoundTrip<vela::GDPRLocalization>(fuzz::Text(data, size));
    break;
  case 3:
    fuzz::RoundTrip<vela::GetCrossPromotionResponse>(fuzz::Text(data, size));
    break;
  default:
  {
    const auto file = fuzz::Scratch() / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vela::VelaSettings settings;
    std::string error;
    (void)vela::VelaSettings::LoadFile(file, settings, &error);
    break;
  }
  }
  return 0;
}
