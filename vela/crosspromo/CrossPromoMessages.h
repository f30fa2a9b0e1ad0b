#pragma once

#include "engine/storage/Json.h"
#include "vela/core/DeviceRequest.h"

#include <string>

namespace vela
{

// Body of a CrossPromo request.
struct GetCrossPromotionRequest : DeviceRequest
{
  std::string Version = "v1";
};

// One promoted game; the service answers with a JSON list of them, members matched by name.
struct GetCrossPromotionResponse
{
  std::string AndroidBundleId;
  std::string AppStoreId;
  std::string ButtonText;
  std::string Format;
  std::string Text;
  std::string Url; // the video's address
  std::string ImpressionUrl;
  std::string ClickUrl;
  std::string GameId;
  std::string GameName;
  std::string Creative;
};

STITCHWORKS_JSON_RECORD_NAMED(GetCrossPromotionRequest, STITCHWORKS_VELA_DEVICE_FIELDS,
                              (Version, "version"), (OrvoId, "orvo_id"))
STITCHWORKS_JSON_RECORD(GetCrossPromotionResponse, AndroidBundleId, AppStoreId, ButtonText, Format,
                        Text, Url, ImpressionUrl, ClickUrl, GameId, GameName, Creative)

} // namespace vela
