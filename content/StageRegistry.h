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
//      type name), and, when it has designer values, game/stages/FooSettings.{h,cpp}: a struct
//      with `static constexpr const char* kStageTypeName = "FooGameplayStage";`, a
//      `StageIdentity identity;` and `void ApplyTo(FooGameplayStage&) const`.
//   2. content/data/stages/FooGameplayStage.json: those values (stageId, toolData and its own).
//   3. content/stages/FooGameplayStage.cpp: `StageType RegisterFooGameplayStage()` returning
//      MakeStageType(ReadFoo, BuildFoo) (see content/stages/StageEntry.h: the reader names file
//      and field in every error; the builder makes the stage object and its tools).
//   4. One line X(FooGameplayStage) in the list at the top of content/StageRegistry.cpp.
//   5. app/bot/FooGameplayStageBot.{h,cpp}: its bot, with `MakeFooGameplayStageBot()`, and one
//      line X(FooGameplayStage) in the list at the top of app/bot/StageBot.cpp.
//   6. Take its name off the not-built list in tests/content/ContentLoaderTest.cpp.
// A stage's tests build it as the game does, BuildStage<FooGameplayStage>(scene, parent,
// settings), e.g. in tests/game/stages/StageTestScene.h; its Vibrate() requests reach the
// device's haptics (platform::Haptics records them) through the controller and GameManager.

#include "content/StageSettings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine
{
class Object;
class Scene;
std::string DemangledTypeName(const std::type_info& info);
} // namespace engine
class BaseGameplayStage;

namespace content
{
struct ContentError;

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
  // The field of the gameplay in the level file ("hair", "infection", "bones") holding what the
  // stage works on, which a gameplay using it must have; empty for none.
  std::string gameplayField;
  // Reads stages/<typeName>.json into settings.byType[typeName] (defaults where a value was
  // missing or bad; every problem added to `errors`). Empty for a type without designer values.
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
