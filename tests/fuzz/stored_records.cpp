// What the SDK reads back from the store and from its settings file: the stored event queue,
// the analytics user record, the consent dialog's texts, the promoted game and the settings. The
// first byte picks which. Each that reads round-trips: written again, it reads back to the same
// record. Settings that load are written out and load again to the same settings; settings that
// are refused leave the record they were read into untouched.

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
    fuzz::RoundTrip<std::vector<vela::EventQueueItem>>(fuzz::Text(data, size));
    break;
  case 1:
    fuzz::RoundTrip<vela::UserData>(fuzz::Text(data, size));
    break;
  case 2:
    fuzz::RoundTrip<vela::GDPRLocalization>(fuzz::Text(data, size));
    break;
  case 3:
    fuzz::RoundTrip<vela::GetCrossPromotionResponse>(fuzz::Text(data, size));
    break;
  default:
  {
    const auto file = fuzz::Scratch() / "settings.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vela::VelaSettings settings;
    const std::string defaults = engine::Json::ToJson(settings);
    std::string error;
    if (!vela::VelaSettings::LoadFile(file, settings, &error))
    {
      fuzz::Check(!error.empty(), "refused settings name no reason");
      fuzz::Check(engine::Json::ToJson(settings) == defaults,
                  "refused settings changed the record");
      break;
    }
    const std::string written = engine::Json::ToJson(settings);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << written;
    vela::VelaSettings again;
    fuzz::Check(vela::VelaSettings::LoadFile(file, again, &error), "written settings do not load");
    fuzz::Check(engine::Json::ToJson(again) == written, "written settings load differently");
    break;
  }
  }
  return 0;
}
