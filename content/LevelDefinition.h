#pragma once

#include "game/core/Character.h"
#include "game/core/Level.h"

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace content
{

// The patient of a level as the level file names it; the skin is a name from patient.json.
struct CharacterDefinition
{
  Gender gender = Gender::Male;
  HeadName headName = HeadName::Head1;
  std::string skinMaterial;
  OperationPosition operationPosition = OperationPosition::RightArm;
};

// The body parts a wound can lie on.
enum class BodyPart : int32_t
{
  RightArm = 0,
  LeftArm = 1,
  RightLeg = 2,
  LeftLeg = 3,
  Chest = 4,
  Belly = 5,
};
const char* ToString(BodyPart part);

// One wound of a gameplay: a straight cut of `fragmentCount` fragments on a body part of the
// lying patient, and the drag surface the tools slide on around it.
struct WoundDefinition
{
  std::string name = "Wound";
  BodyPart bodyPart = BodyPart::RightArm;
  // Where the middle of the wound lies: `along` 0 at the part's root (shoulder, hip, neck) to 1
  // at its end (wrist, ankle, waist); `across` world units sideways on the skin.
  float along = 0.5f;
  float across = 0.0f;
  // Turn of the wound about the skin normal from the part's own axis, degrees.
  float angle = 0.0f;
  float length = 0.16f; // world units
  int fragmentCount = 4;
  float closedOffset = 0.004f; // Wound.blendShapeClosedOffset
  float openedOffset = 0.02f;  // Wound.blendShapeOpenedOffset
  float depth = 0.008f;        // how far the middle line sinks when a fragment opens
  int rowsPerFragment = 4;     // mesh rows along each fragment
  float maxWeight = 100.0f;    // Wound.blendShapesMaxWeights, every shape
  bool isOpenStart = false;
  float moveAreaSize = 0.6f; // side of the square drag surface centred on the wound
};

struct GameplayDefinition
{
  std::optional<WoundDefinition> wound;
  // A SyringeDirection: LeftToRight 0, RightToLeft 1, TopToBottom 2, BottomToTop 3.
  int syringeDirection = 0;
  // What the gameplay gives its stages (its glass, hair, bones, ...), each read by the level data
  // hooks of the stage types that work on it (see StageType::levelData), kept by its type.
  std::map<std::type_index, std::any> data;

  // The gameplay's data of a type; null when it has none.
  template <class Data> const Data* Find() const
  {
    const auto it = data.find(typeid(Data));
    return it == data.end() ? nullptr : std::any_cast<Data>(&it->second);
  }
  template <class Data> bool Has() const { return Find<Data>() != nullptr; }
  template <class Data> Data& Set(Data value)
  {
    std::any& slot = data[typeid(Data)];
    slot = std::move(value);
    return *std::any_cast<Data>(&slot);
  }
};

// The template of a level: its patient, camera placement and gameplays.
struct LevelTemplateDefinition
{
  std::string name;
  CharacterDefinition characterData;
  float cameraDistance = 1.0f;
  engine::Vec2 cameraOffset{0.0f};
  // "AutoSewWithSpline" or "StapleTypeStitch": the level's own way of sewing; absent, the game
  // data's.
  std::optional<SewWoundType> sewWoundType;
  // "WithHand" or "WithTool": the level's own way of picking objects; absent, the game data's.
  std::optional<ObjectPickType> objectPickType;
  std::vector<GameplayDefinition> gameplays;
};

// One level file: the definition and its template.
struct LevelDefinition
{
  std::string file; // relative to the content dir
  int ID = 0;
  std::vector<LevelGameplayStage> gameplayStages;
  LevelTemplateDefinition levelTemplate;
};

} // namespace content
