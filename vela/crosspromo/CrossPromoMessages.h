#pragma once

#include "engine/storage/Json.h"

#include <string>

namespace vela
{

// Body of a CrossPromo request.
struct GetCrossPromotionRequest
{
  std::string UserAdvertisingId;
  std::string BundleId;
  std::string Locale;
  std::string OperatingSystem = "android";
  std::string AppVersion;
  std::string SdkVersion;
  std::string DeviceId;
  std::string Version = "v1";
  std::string OrvoId;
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

STITCHWORKS_JSON_RECORD_NAMED(GetCrossPromotionRequest, (UserAdvertisingId, "idfa"),
                              (BundleId, "bundle_id"), (Locale, "locale"), (OperatingSystem, "os"),
                              (AppVersion, "app_version"), (SdkVersion, "sdk_version"),
                              (DeviceId, "device_id"), (Version, "version"), (OrvoId, "orvo_id"))
STITCHWORKS_JSON_RECORD(GetCrossPromotionResponse, AndroidBundleId, AppStoreId, ButtonText, Format,
                        Text, Url, ImpressionUrl, ClickUrl, GameId, GameName, Creative)

} // namespace vela
