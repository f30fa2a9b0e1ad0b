#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>

namespace content
{

// The designer-set stage tuning of the content's stages folder: the object layers every stage and
// builder shares (layers.json), and each registered stage type's own settings, kept under its
// type name. A stage type's settings struct names its type (`kStageTypeName`):
//   settings.Of<LanceCutSettings>().lanceSpeed
struct StageSettings
{
  std::map<std::string, int> layers;
  std::map<std::string, std::any, std::less<>> byType;

  // The layer number of a name from layers.json; -1 when there is none.
  int Layer(const std::string& name) const;

  // A stage type's settings; its defaults when they were never read.
  template <class Settings> const Settings& Of() const
  {
    const auto it = byType.find(std::string_view(Settings::kStageTypeName));
    if (it != byType.end())
      if (const Settings* settings = std::any_cast<Settings>(&it->second))
        return *settings;
    static const Settings defaults{};
    return defaults;
  }
  // A stage type's settings to change (created with their defaults).
  template <class Settings> Settings& Edit()
  {
    std::any& slot = byType[Settings::kStageTypeName];
    if (!std::any_cast<Settings>(&slot))
      slot = Settings{};
    return *std::any_cast<Settings>(&slot);
  }
};

} // namespace content
