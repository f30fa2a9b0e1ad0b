/*
 * Turns the command-line options into a built game scene, reporting problems on the caller's
 * stream. Directories and seed go into the scene settings first; with the SDK on, its settings are
 * loaded next, and a failed load ends the run before the scene builder is reached. Builder
 * warnings are printed even when the scene is good.
 */
#include "app/GameStart.h"

#include "app/DataDir.h"

namespace app
{

content::GameScene BuildGameForRun(const Options& options, std::ostream& err)
{
  content::GameSceneSettings settings;
  settings.contentDir = ResolveContentDir(options);
  settings.dataDir = ResolveDataDir(options);
  settings.seed = options.seed;
  if (!options.withoutSdk)
  {
    settings.sdk = LoadSdkSettingsForRun(options, err);
    if (!settings.sdk)
      return {};
  }
  content::GameScene game = content::BuildGameScene(settings);
  for (const auto& w : game.warnings)
    err << "stitchworks: content warning: " << w.ToString() << "\n";
  if (!game.ok())
  {
    for (const auto& e : game.errors)
      err << "stitchworks: content: " << e.ToString() << "\n";
    err << "stitchworks: the content has " << game.errors.size()
        << " problem(s); fix them or run `stitchworks validate`\n";
  }
  return game;
}

std::optional<content::SdkSettings> LoadSdkSettingsForRun(const Options& options, std::ostream& err)
{
  content::SdkSettings sdk;
  const auto file = content::SdkSettingsFile(options.settingsFile, ResolveContentDir(options));
  // Content without SDK settings runs with empty ones (no ad units, no attribution), as a build
  // without the settings asset does.
  if (options.settingsFile.empty() && !std::filesystem::exists(file))
    return sdk;
  std::string error;
  // The ad switches go over what the file gave, so the file loads first. When it fails, the
  // switches are not tried and the message is the file's.
  if (!content::LoadSdkSettings(file, sdk, &error) ||
      !content::ApplyAdSwitches(options.adSwitches, sdk, &error))
  {
    err << "stitchworks: SDK settings: " << error << "\n";
    return std::nullopt;
  }
  return sdk;
}

} // namespace app
