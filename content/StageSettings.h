#pragma once

#include "game/core/BaseGameplayStage.h"

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

namespace content
{

// The designer-set stage tuning of the content's stages folder: the object layers every stage and
// builder shares (layers.json), each registered stage type's id and tool by its type name, and
// its own settings struct, kept by the struct's type:
//   settings.Of<LanceCutSettings>().lanceSpeed
struct StageSettings
{
  std::map<std::string, int> layers;
  std::map<std::type_index, std::any> byType;
  std::map<std::string, StageIdentity, std::less<>> identities;

  // The layer number of a name from layers.json; -1 when there is none.
  int Layer(const std::string& name) const;

  // The id and tool of a stage type; empty ones when they were never read.
  const StageIdentity& IdentityOf(std::string_view typeName) const;

  // A stage type's settings; its defaults when they were never read.
  template <class Settings> const Settings& Of() const
  {
    const auto it = byType.find(typeid(Settings));
    if (it != byType.end())
      if (const Settings* settings = std::any_cast<Settings>(&it->second))
        return *settings;
    static const Settings defaults{};
    return defaults;
  }
  // A stage type's settings to change (created with their defaults).
  template <class Settings> Settings& Edit()
  {
    std::any& slot = byType[typeid(Settings)];
    if (!std::any_cast<Settings>(&slot))
      slot = Settings{};
    return *std::any_cast<Settings>(&slot);
  }
};

} // namespace content
