#pragma once

// What a stage type's registry entry is written with (see content/StageRegistry.h): the reads of
// its settings file and the two ways of making its entry.

#include "content/JsonFields.h"
#include "content/StageRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GestureHint.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace content
{

// An array of layer names, each defined in layers.json, as a mask. False (with the error named)
// when the field is missing or names an unknown layer; `out` is then left as it was.
bool LayerMaskField(detail::Fields& f, const char* key, const std::map<std::string, int>& layers,
                    engine::LayerMask& out);

// The layers (names of layers.json) the level's objects are built on.
inline constexpr std::array<const char*, 8> kObjectLayers{
    "Character", "MoveArea", "Wound", "Glass", "Tray", "Dirt", "Infection", "Bone"};

// A mask a stage casts against must hold the layer the objects it looks for are built on, or its
// gesture finds nothing: an error on `key` names the layer and `what` lies on it. Nothing is said
// when the layer itself is not defined (layers.json reports that).
void MaskMustInclude(detail::Fields& f, const char* key, const engine::LayerMask& mask,
                     const StageSettings& shared, const char* layer, const char* what);
// A mask a drop onto a tray is cast against holds "Tray" and none of the other objects' layers,
// or a drop on a shard, a piece or the body would count as on the tray.
void TrayMaskMustBeTheTray(detail::Fields& f, const char* key, const engine::LayerMask& mask,
                           const StageSettings& shared);

// "toolData" (toolName, toolIcon, toolActivatedIcon).
void ReadToolData(detail::Fields& f, GameplayStageToolData& out, bool required);

// "stageId" and "toolData" (toolName, toolIcon, toolActivatedIcon), which every stage file has.
void ReadStageIdentity(detail::Fields& f, StageIdentity& out);

// A stage type with designer values in stages/<typeName>.json: its stageId and toolData go to
// the settings' identities, `read` reads the rest of the file's object into its Settings (the
// layers are read before any stage file), and `build` makes the stage from the values read (the
// stage's id and tool are given to it here).
template <class Settings, class Stage>
StageType MakeStageType(std::string typeName,
                        void (*read)(detail::Fields& f, const StageSettings& shared, Settings& out),
                        Stage& (*build)(engine::Scene& scene, engine::Object* parent,
                                        const Settings& settings))
{
  StageType type;
  type.typeName = std::move(typeName);
  type.readSettings = [read, name = type.typeName](const std::filesystem::path& dir,
                                                   StageSettings& out,
                                                   std::vector<ContentError>& errors)
  {
    Settings settings;
    StageIdentity identity;
    {
      detail::ObjectFile file(dir, "stages/" + name + ".json", errors);
      if (file.valid())
      {
        ReadStageIdentity(file.root(), identity);
        read(file.root(), out, settings);
      }
    }
    out.Edit<Settings>() = std::move(settings);
    out.identities[name] = std::move(identity);
  };
  type.build = [build, name = type.typeName](engine::Scene& scene, engine::Object* parent,
                                             const StageSettings& settings) -> BaseGameplayStage&
  {
    Stage& stage = build(scene, parent, settings.Of<Settings>());
    settings.IdentityOf(name).ApplyTo(stage);
    return stage;
  };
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

// Where a stage's hint shows for a gameplay (see BaseGameplayStage::hintFrame).
using HintFrameOf = std::function<std::optional<HintFrame>(const BaseGameplayStage& stage,
                                                           const Gameplay& gameplay)>;

// A hint's frame at `position` whose local x runs along `axis` levelled with the ground (world x
// when it is upright or zero), y up.
HintFrame HintFrameAlong(const engine::Vec3& position, const engine::Vec3& axis);
// On the gameplay's wound, x along it from its top end to its bottom end; empty without a wound.
std::optional<HintFrame> WoundHintFrame(const Gameplay& gameplay);
// The way a drag goes towards the left edge of the screen (where the trays slide in), levelled;
// world -x without a game camera.
engine::Vec3 TowardsScreenLeft(const BaseGameplayStage& stage);

// A stage's gesture hint: a gloved hand that goes round `path` (points in the hint's frame, the
// last one joining the first; y is up from the skin) in `loopSeconds`.
struct HintLook
{
  std::vector<engine::Vec3> path;
  float loopSeconds = 1.6f;
  engine::Color glove{0.55f, 0.80f, 0.95f, 1.0f};
  // Pointing with the index finger (a tap, a drag) or flat (a rub, a sweep, a hold).
  bool pointing = true;
  // Where it shows; unset: over the tool's target in world axes.
  HintFrameOf frame;
};

// A gloved hand from primitives under `parent`, its fingertip at the origin, the hand above it
// (a pointing one leaning back towards the screen's bottom, -z).
engine::Object& AddHintHand(engine::Scene& scene, engine::Object& parent, const HintLook& look);

// The hint's object (hidden, a scene root) with its hand and its GestureHint.
GestureHint& BuildGestureHint(engine::Scene& scene, const HintLook& look, std::string name);

// `type` whose built stages get the gesture hint `look`.
StageType WithHint(StageType type, HintLook look);

// The level data hooks of a gameplay field read as a Data (see LevelDataHooks); `validate` may be
// null.
template <class Data>
LevelDataHooks MakeLevelDataHooks(std::string field, Data (*read)(detail::Fields& f),
                                  void (*validate)(const GameplayCheck& check, const Data& data),
                                  void (*build)(const GameplayBuild& build, const Data& data))
{
  LevelDataHooks hooks;
  hooks.field = std::move(field);
  hooks.type = typeid(Data);
  hooks.read = [read](detail::Fields& f) -> std::any { return read(f); };
  if (validate)
    hooks.validate = [validate](const GameplayCheck& check, const std::any& data)
    { validate(check, std::any_cast<const Data&>(data)); };
  hooks.build = [build](const GameplayBuild& b, const std::any& data)
  { build(b, std::any_cast<const Data&>(data)); };
  return hooks;
}

} // namespace content
