#pragma once

#include "platform/ads/AdMediation.h"
#include "platform/device/NativeDevice.h"
#include "vela/core/VelaSettings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace content
{

// What a run of the game gives the SDK: its settings and how the simulated phone and ad networks
// behave. One JSON file holds all of it: the SDK settings' members at the top level, and the
// optional sections "Device" (platform::DeviceSimulation), "Ads"
// (platform::AdMediationSimulation) and "RemoteValues" (where the platform's remote configuration
// fetches the game's values); members left out keep their defaults.
struct RemoteValuesSource
{
  std::string url;  // an address answering a JSON object of texts (the services stand-in)
  std::string file; // else a JSON file of values, relative to the settings file
};

struct SdkSettings
{
  vela::VelaSettings vela;
  platform::DeviceSimulation device;
  platform::AdMediationSimulation ads;
  RemoteValuesSource remoteValues;
};

STITCHWORKS_JSON_RECORD(RemoteValuesSource, url, file)

// False, with `error` naming the file and the field, when the file cannot be read or holds a
// wrong value; `out` is then untouched.
bool LoadSdkSettings(const std::filesystem::path& path, SdkSettings& out, std::string* error);

// The settings file a run uses: --settings FILE, else the one shipped with the content.
std::filesystem::path SdkSettingsFile(const std::filesystem::path& settingsOption,
                                      const std::filesystem::path& contentDir);

// Applies --ad switches ("interstitial:nofill", ...) over the file's.
bool ApplyAdSwitches(const std::vector<std::string>& switches, SdkSettings& settings,
                     std::string* error);

} // namespace content
