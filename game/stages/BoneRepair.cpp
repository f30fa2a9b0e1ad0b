/*
 * Fills the base stage's hooks with one shared pair of scales, and steers its count of unplaced
 * fragments by reparenting them on pick-up and drop.
 */
#include "game/stages/BoneRepair.h"

#include "engine/core/Object.h"
#include "game/stages/BoneFragment.h"

void BoneRepair::OnTrayScaled()
{
  _placedScale = engine::Vec3(1.0f);
  _pickedUpScale = engine::Vec3(1.0f) / _boneScaleFactor;
}

void BoneRepair::OnCleanBonePickedUp(BoneFragment& fragment)
{
  fragment.object().SetParent(_cleanBoneParent.Get());
  fragment.transform().SetLocalScale(_pickedUpScale);
}

void BoneRepair::OnCleanBoneLeftLying(BoneFragment& fragment)
{
  fragment.object().SetParent(bonesAtTrayParent.Get());
}
