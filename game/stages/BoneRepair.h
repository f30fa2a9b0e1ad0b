#pragma once

#include "game/stages/BoneStage.h"

// Repairing a broken bone: the play of the bone swap (see BoneStage) with one scale for every
// fragment. Fragments lie in the body at scale 1 and are dragged at 1 / _boneScaleFactor,
// whatever their authored scale; a clean fragment picked from the tray moves under the clean
// bone parent while dragged (so the tray no longer counts it) and keeps the dragged scale when it
// goes back. One dropped off the body returns under the tray's parent where it lies, so that
// the tray still counts it and the stage cannot finish with it unplaced.
class BoneRepair : public BoneStage
{
public:
  using SwapState = ::SwapState;

protected:
  void OnTrayScaled() override;
  void OnCleanBonePickedUp(BoneFragment& fragment) override;
  void OnCleanBoneLeftLying(BoneFragment& fragment) override;
};
