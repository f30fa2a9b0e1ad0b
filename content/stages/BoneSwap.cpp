// The bone swap's registry entry: its settings file and its objects (see content/BoneBuilder.h).

#include "game/stages/BoneSwap.h"

#include "content/BoneBuilder.h"
#include "content/stages/StageEntry.h"
#include "game/stages/BoneStageSettings.h"

namespace content
{

StageType RegisterBoneSwap()
{
  return MakeStageType(ReadBoneStage<BoneSwapSettings>, BuildBoneStage<BoneSwap, BoneSwapSettings>);
}

} // namespace content
