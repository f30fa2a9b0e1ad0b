#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The type names a level may give its stages: the stage classes' own names, which the gameplay
// controller's table is keyed by.
inline constexpr std::array<std::string_view, 10> kStageTypeNames{
    "BoneRepair",         "BoneSwap",       "CleanUpGameplayStage",  "GlassPickingGameplayStage",
    "InfectionCleaning",  "Injection",      "LanceCutGameplayStage", "SewWoundGameplayStage",
    "ShaveGameplayStage", "TransplantStage"};

inline bool IsStageTypeName(std::string_view name)
{
  return std::find(kStageTypeNames.begin(), kStageTypeNames.end(), name) != kStageTypeNames.end();
}
