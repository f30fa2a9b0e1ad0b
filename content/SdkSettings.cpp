/*
 * Reads the settings of the SDK and its simulated surroundings from one JSON file, chooses which
 * file that is, and lays ad switches over the result. Switches belong after loading, since a
 * section in the file would otherwise overwrite them.
 */
#include "content/SdkSettings.h"

#include <fstream>
#include <sstream>

namespace content
{

bool LoadSdkSettings(const std::filesystem::path& path, SdkSettings& out, std::string* error)
{
  // Work goes on in a copy, so a failure at any step leaves out as it was, and sections missing
  // from the file keep the values the caller passed in.
  SdkSettings loaded = out;
  if (!vela::VelaSettings::LoadFile(path, loaded.vela, error))
    return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto root = engine::Json::Parse(text.str(), error);
  if (!root)
    return false;
  auto section = [&](const char* name, auto& target)
  {
    if (!root->contains(name))
      return true;
    std::string problem;
    if (engine::Json::FromValue((*root)[name], target, &problem))
      return true;
    if (error)
      *error = path.string() + ": " + name + "." + problem;
    return false;
  };
  if (!section("Device", loaded.device) || !section("Ads", loaded.ads) ||
      !section("RemoteValues", loaded.remoteValues))
    return false;
  // A values file "a.json" named in "cfg/VelaSettings.json" becomes "cfg/a.json", whatever the
  // working directory.
  if (!loaded.remoteValues.file.empty() &&
      std::filesystem::path(loaded.remoteValues.file).is_relative())
    loaded.remoteValues.file = (path.parent_path() / loaded.remoteValues.file).string();
  out = std::move(loaded);
  return true;
}

std::filesystem::path SdkSettingsFile(const std::filesystem::path& settingsOption,
                                      const std::filesystem::path& contentDir)
{
  if (!settingsOption.empty())
    return settingsOption;
  return contentDir / "vela" / "VelaSettings.json";
}

bool ApplyAdSwitches(const std::vector<std::string>& switches, SdkSettings& settings,
                     std::string* error)
{
  // Switches take effect in order; when one is refused, those before it stay applied.
  for (const std::string& s : switches)
    if (!platform::ApplyAdSwitch(s, settings.ads, error))
      return false;
  return true;
}

} // namespace content
