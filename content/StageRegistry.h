#pragma once

// The stage registry: every stage type the game has, by the type name a level gives it
// ("stageTypeName"), with the reader of its designer values and the builder of its scene
// objects. Content validation, the settings loader and the game scene read this table; the
// bots of app/bot are keyed by the same names (a test keeps both lists equal). A level naming a
// type that is not registered is reported by `validate` and fails `autoplay`; in play it is
// skipped with a warning.
//
// Adding a stage type, say "FooGameplayStage":
//   1. game/stages/FooGameplayStage.{h,cpp}: the stage, a BaseGameplayStage (its class name is its
//      type name), holding its designer values by value in `FooSettings settings;` when it has
//      some (game/stages/FooSettings.h: the plain struct, each default written there once). When
//      the stage works on objects of the level, one `engine::Ref<...>` line in `Gameplay`
//      (game/core/Level.h) hands them over.
//   2. content/data/stages/FooGameplayStage.json: those values (stageId, toolData and its own).
//   3. content/stages/FooGameplayStage.cpp: `StageType RegisterFooGameplayStage()` returning
//      MakeStageType("FooGameplayStage", ReadFoo, BuildFoo) (see content/stages/StageEntry.h:
//      the reader names file and field in every error; the builder makes the stage object and
//      its tools). When a gameplay of a level gives the stage objects of its own, the entry's
//      `levelData` (MakeLevelData) reads that field of the gameplay, checks it and builds its
//      objects; `validate` checks a gameplay using the stage.
//   4. One line X(FooGameplayStage) in the list at the top of content/StageRegistry.cpp.
//   5. app/bot/FooGameplayStageBot.{h,cpp}: its bot, with `MakeFooGameplayStageBot()`, and one
//      line X(FooGameplayStage) in the list at the top of app/bot/StageBot.cpp.
// A stage's tests build it as the game does, BuildStage<FooGameplayStage>(scene, parent,
// settings), e.g. in tests/game/stages/StageTestScene.h; its Vibrate() requests reach the
// device's haptics (platform::Haptics records them) through the controller and GameManager.

#include "content/ContentError.h"
#include "content/StageSettings.h"
#include "engine/math/Math.h"

#include <any>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine
{
class Object;
class Scene;
std::string DemangledTypeName(const std::type_info& info);
} // namespace engine
class BaseGameplayStage;
struct Gameplay;

namespace content
{
struct Content;
struct GameplayDefinition;
struct LevelBuildContext;
struct LevelDefinition;
struct LevelTemplateDefinition;
struct WoundDefinition;
namespace detail
{
class Fields;
}

// One gameplay of a level file, as a stage type's checks see it.
struct GameplayCheck
{
  const Content& content;
  const LevelDefinition& level;
  size_t index = 0;
  std::vector<ContentError>& errors;

  const GameplayDefinition& gameplay() const;
  // "levelTemplate.gameplays[<index>]"
  std::string Path() const;
  // An error on `field` of the gameplay ("glass.trayOffset"; empty for the gameplay itself).
  void Error(const std::string& field, const std::string& message) const;
};

// Where a gameplay's own objects are built: under `holder`, around its wound, whose pose in the
// level's frame is `position` and `rotation`; `toLevel` turns the table frame (world axes at the
// level's reference point, in which offsets are given) into the level's frame.
struct GameplayBuild
{
  engine::Scene& scene;
  engine::Object& holder;
  const LevelBuildContext& context;
  const LevelTemplateDefinition& level;
  const WoundDefinition& wound;
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat toLevel{1.0f, 0.0f, 0.0f, 0.0f};
  Gameplay& out;
};

// The objects a gameplay of a level gives a stage type (its glass, its hair): the field of the
// gameplay in the level file, its reader, its checks and its builder. The value read is kept in
// GameplayDefinition by its type. Several stage types may work on the same field (the bone
// stages): the first registered one's hooks serve them all.
struct LevelDataHooks
{
  std::string field;
  // The type of what `read` returns: its key in GameplayDefinition::data.
  std::type_index type = typeid(void);
  // Reads the field's object (every problem named in the file's errors).
  std::function<std::any(detail::Fields& f)> read;
  // Checks what was read against the rest of the level (the wound it lies in, the patient);
  // runs for every gameplay that has the field.
  std::function<void(const GameplayCheck& check, const std::any& data)> validate;
  // Builds its objects for a gameplay that has the field and a wound.
  std::function<void(const GameplayBuild& build, const std::any& data)> build;
};

struct StageType
{
  std::string typeName;
  // What the stage does to the gameplay's wound. A gameplay using a stage that opens or closes
  // it must have a wound, and the first such stage decides how the wound starts: closed for one
  // that opens it, open for one that closes it (validation names the field).
  enum class WoundUse
  {
    None,
    Opens,
    Closes,
  };
  WoundUse woundUse = WoundUse::None;
  // The stage works around the gameplay's wound (it places its tool there) without opening or
  // closing it: a gameplay using it must have a wound all the same.
  bool needsWound = false;
  // What a gameplay using the stage must give it; none when the stage needs nothing but the
  // wound.
  std::optional<LevelDataHooks> levelData;
  // Checks a gameplay that uses the stage (after its level data was checked); empty for none.
  std::function<void(const GameplayCheck& check)> validate;
  // Reads stages/<typeName>.json into `settings` (its id and tool, and its settings struct:
  // defaults where a value was missing or bad; every problem added to `errors`). Empty for a
  // type without designer values.
  std::function<void(const std::filesystem::path& contentDir, StageSettings& settings,
                     std::vector<ContentError>& errors)>
      readSettings;
  // Builds the stage object (and its tools) under `parent`, tuned from `settings`.
  std::function<BaseGameplayStage&(engine::Scene& scene, engine::Object* parent,
                                   const StageSettings& settings)>
      build;
};

// Every registered stage type, in registration order.
const std::vector<StageType>& StageTypes();
// The level data hooks of every field some stage type reads, one per field, in registration
// order.
std::vector<const LevelDataHooks*> LevelDataFields();
// The registered type of a name; null when the game has no such stage.
const StageType* FindStageType(std::string_view typeName);

// Builds the registered stage of class Stage; null when it is not registered.
template <class Stage>
Stage* BuildStage(engine::Scene& scene, engine::Object* parent, const StageSettings& settings)
{
  const StageType* type = FindStageType(engine::DemangledTypeName(typeid(Stage)));
  return type ? dynamic_cast<Stage*>(&type->build(scene, parent, settings)) : nullptr;
}

} // namespace content
