/*
 * Hands the sewing stage's designer values to the live stage and its two sub-stages, overwriting
 * what those members held. The stage-level call applies the identity first, then gives each
 * sub-stage its own block. Values are assigned once per call, so a later change to the settings
 * needs another call to take effect.
 */
#include "game/stages/SewWoundSettings.h"

#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StapleTypeStitch.h"

void AutoSewSettings::ApplyTo(AutoSewWithSpline& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.moveAreaLayer = moveAreaLayer;
  subStage.needleOffset = needleOffset;
  subStage.hapticInterval = hapticInterval;
}

void StapleSettings::ApplyTo(StapleTypeStitch& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.woundLayer = woundLayer;
  subStage.offset = offset;
  subStage.rotationTolerance = rotationTolerance;
  subStage.distanceTolerance = distanceTolerance;
  subStage.decreasePercentageOfNeighborBlendShape = decreasePercentageOfNeighborBlendShape;
  subStage.successPercentage = successPercentage;
  subStage.toolData = toolData;
}

void SewWoundSettings::ApplyTo(SewWoundGameplayStage& stage) const
{
  identity.ApplyTo(stage);
  // An unset sub-stage is passed over, and the other one still gets its values.
  if (AutoSewWithSpline* sew = stage.autoSewWithSpline.Get())
    autoSewWithSpline.ApplyTo(*sew);
  if (StapleTypeStitch* staple = stage.stapleTypeStitch.Get())
    stapleTypeStitch.ApplyTo(*staple);
}
