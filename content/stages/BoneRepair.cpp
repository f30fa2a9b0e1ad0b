// The bone repair's registry entry: its settings file and its objects (see content/BoneBuilder.h).

#include "game/stages/BoneRepair.h"

#include "content/BoneBuilder.h"
#include "content/stages/StageEntry.h"
#include "game/stages/BoneStageSettings.h"

namespace content
{

StageType RegisterBoneRepair()
{
  return MakeStageType(ReadBoneStage<BoneRepairSettings>,
                       BuildBoneStage<BoneRepair, BoneRepairSettings>);
}

} // namespace content
