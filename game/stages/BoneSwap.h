#pragma once

#include "game/stages/BoneStage.h"

// Swapping a broken, dirty bone for a clean one (see BoneStage). A dirty fragment picked up
// grows from its own scale in the body by 1 / _boneScaleFactor and, dropped off the tray, goes
// back to its place at that own scale; clean fragments keep their scale and parent while
// dragged.
class BoneSwap : public BoneStage
{
protected:
  void RecordPlacedScale(BoneFragment& fragment) override;
};
