// The bone repair's registry entry: its settings file and its objects (see content/BoneBuilder.h).

#include "game/stages/BoneRepair.h"

#include "content/BoneBuilder.h"
#include "content/stages/StageEntry.h"
#include "game/stages/BoneStageSettings.h"

namespace content
{

StageType RegisterBoneRepair()
{
  StageType type = MakeStageType("BoneRepair", ReadBoneStage<BoneRepairSettings>,
                                 BuildBoneStage<BoneRepair, BoneRepairSettings>);
  // The pieces are those of the bone that lies in the wound.
  type.needsWound = true;
  type.levelData = BoneLevelData();
  return WithHint(type, BoneHint());
}

} // namespace content
