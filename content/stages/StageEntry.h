#pragma once

// What a stage type's registry entry is written with (see content/StageRegistry.h): the reads of
// its settings file and the two ways of making its entry.

#include "content/JsonFields.h"
#include "content/StageRegistry.h"
#include "engine/math/LayerMask.h"
#include "game/core/BaseGameplayStage.h"

#include <map>
#include <string>

namespace content
{

// An array of layer names, each defined in layers.json, as a mask. False (with the error named)
// when the field is missing or names an unknown layer; `out` is then left as it was.
bool LayerMaskField(detail::Fields& f, const char* key, const std::map<std::string, int>& layers,
                    engine::LayerMask& out);

// "stageId" and "toolData" (toolName, toolIcon, toolActivatedIcon), which every stage file has.
void ReadStageIdentity(detail::Fields& f, StageIdentity& out);

// A stage type with designer values in stages/<Settings::kStageTypeName>.json: its stageId and
// toolData go to `identity`, `read` reads the rest of the file's object (the layers are read
// before any stage file), and `build` makes the stage from the values read.
template <class Settings, class Stage>
StageType MakeStageType(void (*read)(detail::Fields& f, const StageSettings& shared, Settings& out),
                        Stage& (*build)(engine::Scene& scene, engine::Object* parent,
                                        const Settings& settings))
{
  StageType type;
  type.typeName = Settings::kStageTypeName;
  type.readSettings = [read](const std::filesystem::path& dir, StageSettings& out,
                             std::vector<ContentError>& errors)
  {
    Settings settings;
    {
      detail::ObjectFile file(dir, std::string("stages/") + Settings::kStageTypeName + ".json",
                              errors);
      if (file.valid())
      {
        ReadStageIdentity(file.root(), settings.identity);
        read(file.root(), out, settings);
      }
    }
    out.Edit<Settings>() = std::move(settings);
  };
  type.build = [build](engine::Scene& scene, engine::Object* parent,
                       const StageSettings& settings) -> BaseGameplayStage&
  { return build(scene, parent, settings.Of<Settings>()); };
  return type;
}

// A stage type without designer values of its own.
template <class Stage>
StageType MakeStageType(std::string typeName,
                        Stage& (*build)(engine::Scene& scene, engine::Object* parent))
{
  StageType type;
  type.typeName = std::move(typeName);
  type.build = [build](engine::Scene& scene, engine::Object* parent,
                       const StageSettings&) -> BaseGameplayStage& { return build(scene, parent); };
  return type;
}

} // namespace content
