#pragma once

#include "engine/storage/Json.h"
#include "vela/core/DeviceRequest.h"

#include <cstdint>
#include <string>

namespace vela
{

// Body of a GetGameConfig request.
struct GetGameConfigRequest : DeviceRequest
{
  std::string Version = "v3";
};

// The SDK's remote settings. Members missing from an answer read as false and 0; Defaults() is
// what applies when the service cannot be reached.
struct GetGameConfigResponse
{
  bool ForceLogLevel = false;
  int32_t LogLevel = 0;
  bool UseDevPanel = false;
  int32_t BatchSize = 0;
  int32_t BatchWindow = 0;
  int32_t EngagementTrackerSeconds = 0;
  bool UseCrossPromotion = false;

  static GetGameConfigResponse Defaults()
  {
    GetGameConfigResponse r;
    r.BatchSize = 50;
    r.BatchWindow = 10;
    r.EngagementTrackerSeconds = 30;
    return r;
  }
};

STITCHWORKS_JSON_RECORD_NAMED(GetGameConfigRequest, STITCHWORKS_VELA_DEVICE_FIELDS,
                              (Version, "version"), (OrvoId, "orvo_id"))
STITCHWORKS_JSON_RECORD_NAMED(GetGameConfigResponse, (ForceLogLevel, "force_log_level"),
                              (LogLevel, "log_level"), (UseDevPanel, "use_dev_panel"),
                              (BatchSize, "batch_size"), (BatchWindow, "batch_window"),
                              (EngagementTrackerSeconds, "engagement_tracker_seconds"),
                              (UseCrossPromotion, "use_cross_promotion"))

} // namespace vela
