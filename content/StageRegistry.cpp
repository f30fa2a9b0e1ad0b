/*
 * Builds the table of stage types from one macro list, which is expanded once to declare the
 * register functions and once to call them. Lookups by name and the list of level data fields both
 * read that table and hand out pointers into it.
 */
#include "content/StageRegistry.h"

#include "content/stages/StageEntry.h"

#include <algorithm>

// The stage types of the game, one line each. X(TypeName) stands for the function
// `StageType RegisterTypeName()` that content/stages/TypeName.cpp defines.
#define STITCHWORKS_STAGE_TYPES(X)                                                                 \
  X(LanceCutGameplayStage)                                                                         \
  X(CleanUpGameplayStage)                                                                          \
  X(SewWoundGameplayStage)                                                                         \
  X(TransplantStage)                                                                               \
  X(ShaveGameplayStage)                                                                            \
  X(InfectionCleaning)                                                                             \
  X(Injection)                                                                                     \
  X(BoneSwap)                                                                                      \
  X(BoneRepair)                                                                                    \
  X(GlassPickingGameplayStage)

namespace content
{

// Declared inside namespace content, so each definition must be in that namespace too, or linking
// fails.
#define STITCHWORKS_DECLARE_STAGE_TYPE(TypeName) StageType Register##TypeName();
STITCHWORKS_STAGE_TYPES(STITCHWORKS_DECLARE_STAGE_TYPE)
#undef STITCHWORKS_DECLARE_STAGE_TYPE

const std::vector<StageType>& StageTypes()
{
#define STITCHWORKS_REGISTER_STAGE_TYPE(TypeName) Register##TypeName(),
  // Filled on the first call, in list order, and constant afterwards, so pointers to its elements
  // stay valid until the program's statics are destroyed.
  static const std::vector<StageType> types{
      STITCHWORKS_STAGE_TYPES(STITCHWORKS_REGISTER_STAGE_TYPE)};
#undef STITCHWORKS_REGISTER_STAGE_TYPE
  return types;
}

std::vector<const LevelDataHooks*> LevelDataFields()
{
  std::vector<const LevelDataHooks*> fields;
  // Types without level data are passed over, and a field name already taken keeps its first
  // hooks. If BoneSwap and BoneRepair name the same field, BoneSwap's are used, so the list order
  // matters.
  for (const StageType& type : StageTypes())
    if (type.levelData && std::none_of(fields.begin(), fields.end(),
                                       [&type](const LevelDataHooks* known)
                                       { return known->field == type.levelData->field; }))
      fields.push_back(&*type.levelData);
  return fields;
}

const StageType* FindStageType(std::string_view typeName)
{
  // The match is exact, including case.
  for (const StageType& type : StageTypes())
    if (type.typeName == typeName)
      return &type;
  return nullptr;
}

} // namespace content
