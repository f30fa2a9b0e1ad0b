/*
 * Derives both scales at each dirty pick-up: scale 2, factor 0.5 gives 4.
 */
#include "game/stages/BoneSwap.h"

#include "engine/core/Object.h"
#include "game/stages/BoneFragment.h"

void BoneSwap::RecordPlacedScale(BoneFragment& fragment)
{
  _placedScale = fragment.transform().localScale();
  _pickedUpScale = _placedScale / _boneScaleFactor;
}
