/*
 * Loads the SDK settings from one JSON file, picks which file that is, and lays command-line ad
 * switches over the result. The file is read twice: by Vela's own loader for its part, then here
 * for the Device, Ads and RemoteValues sections. Ad values from the file and from switches pass
 * the same range check. Failures return false and, where the caller gave an `error`, describe the
 * problem there.
 */
#include "content/SdkSettings.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <tuple>

namespace content
{

namespace
{
// Seconds and revenue an ad network cannot have: each refused by where it came from and its
// member ("<file>: Ads.interstitial.loadSeconds: ...").
bool CheckAdRanges(const platform::AdMediationSimulation& ads, const std::string& where,
                   std::string* error)
{
  for (const auto kind :
       {platform::AdKind::Banner, platform::AdKind::Interstitial, platform::AdKind::Rewarded})
  {
    const platform::AdBehaviour& b = ads.For(kind);
    const std::string name = platform::AdKindName(kind);
    // `least` is the lower bound. For expireSeconds it is the lowest double, so any finite value
    // passes, while a playSeconds of -1 is refused. NaN compares false with everything, so only
    // the isfinite test catches it.
    for (const auto& [member, value, least] :
         {std::tuple{"loadSeconds", double{b.loadSeconds}, 0.0},
          {"playSeconds", double{b.playSeconds}, 0.0},
          {"revenue", b.revenue, 0.0},
          // below 0 means "never expires"
          {"expireSeconds", double{b.expireSeconds}, -std::numeric_limits<double>::max()}})
      if (!std::isfinite(value) || value < least)
      {
        if (error)
        {
          std::ostringstream found;
          found << value;
          *error = where + name + "." + member + ": expected " +
                   (least == 0.0 ? "a number of 0 or more" : "a finite number") + ", found " +
                   found.str();
        }
        return false;
      }
  }
  return true;
}
} // namespace

bool LoadSdkSettings(const std::filesystem::path& path, SdkSettings& out, std::string* error)
{
  // Works on a copy of `out`: sections absent from the file keep the caller's values, and a
  // failure at any step leaves `out` untouched.
  SdkSettings loaded = out;
  if (!vela::VelaSettings::LoadFile(path, loaded.vela, error))
    return false;
  std::string problem;
  const std::optional<std::string> text = engine::Json::ReadFile(path, &problem);
  // `problem` holds the reason from whichever step failed, reading or parsing.
  const auto root = text ? engine::Json::Parse(*text, &problem) : std::nullopt;
  if (!root)
  {
    if (error)
      *error = path.string() + ": " + problem;
    return false;
  }
  // Reads one optional top-level section into `target`; a missing one counts as success. The
  // section's name is put before the reason, so the message gives the path to the bad member.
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
  // Stops at the first failure, so its message is the one kept. The range check needs the Ads
  // section already loaded.
  if (!section("Device", loaded.device) || !section("Ads", loaded.ads) ||
      !section("RemoteValues", loaded.remoteValues) ||
      !CheckAdRanges(loaded.ads, path.string() + ": Ads.", error))
    return false;
  // A relative file is taken from the settings file's folder, not the working directory:
  // "values.json" named in "conf/a.json" becomes "conf/values.json".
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
  for (const std::string& s : switches)
  {
    // Each switch is tried on a copy and kept only if it parses and the values stay in range. When
    // a later switch fails, the earlier ones remain applied.
    platform::AdMediationSimulation ads = settings.ads;
    if (!platform::ApplyAdSwitch(s, ads, error) || !CheckAdRanges(ads, "--ad " + s + ": ", error))
      return false;
    settings.ads = ads;
  }
  return true;
}

} // namespace content
