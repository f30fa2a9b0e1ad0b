#pragma once

#include "engine/storage/Json.h"

#include <string>

namespace vela
{

// The device fields every device-identifying request body carries (the consent query, the game
// configuration and the cross-promotion requests). A derived body adds its own version and lists
// its JSON form with STITCHWORKS_VELA_DEVICE_FIELDS first, so the names are written once.
struct DeviceRequest
{
  std::string UserAdvertisingId;
  std::string BundleId;
  std::string Locale;
  std::string OperatingSystem = "android";
  std::string AppVersion;
  std::string SdkVersion;
  std::string DeviceId;
  std::string OrvoId; // the publisher's game id; written after the body's version
};

// The (field, "json name") pairs of DeviceRequest that come before a body's version.
#define STITCHWORKS_VELA_DEVICE_FIELDS                                                             \
  (UserAdvertisingId, "idfa"), (BundleId, "bundle_id"), (Locale, "locale"),                        \
      (OperatingSystem, "os"), (AppVersion, "app_version"), (SdkVersion, "sdk_version"),           \
      (DeviceId, "device_id")

} // namespace vela
