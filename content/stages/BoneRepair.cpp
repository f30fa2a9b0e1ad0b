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
  // Drag the bone: press on it, draw it over, lift, back.
  return WithHint(
      type,
      {{{0.0f, -0.1f, 0.0f}, {0.08f, -0.1f, 0.0f}, {0.08f, -0.07f, 0.0f}, {0.0f, -0.07f, 0.0f}},
       1.6f,
       {},
       true});
}

} // namespace content
