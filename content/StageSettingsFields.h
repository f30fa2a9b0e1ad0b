#pragma once

// Shared reads of the stage tuning files (see StageSettingsLoader.h), for the readers of every
// stage family.

#include "content/JsonFields.h"
#include "engine/physics/LayerMask.h"
#include "game/stages/StageSettings.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace content::detail
{
inline constexpr float kBig = 1.0e6f;

// An array of layer names, each defined in layers.json.
bool Layers(Fields& f, const char* key, const std::map<std::string, int>& layers,
            engine::LayerMask& out);
// "stageId" and "toolData".
void ReadIdentity(Fields& f, StageIdentity& out);

// One stage's file: its id and tool, then what `readRest` reads from the same object.
template <class Settings, class ReadRest>
void ReadStageFile(const std::filesystem::path& dir, const char* file, Settings& settings,
                   std::vector<ContentError>& errors, ReadRest readRest)
{
  FileContext context{file, errors};
  const auto value = ReadJsonFile(dir, context.file, errors);
  if (!value)
    return;
  Fields f(*value, "", context);
  ReadIdentity(f, settings.identity);
  readRest(f);
}

} // namespace content::detail
