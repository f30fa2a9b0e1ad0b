/*
 * Hands designer tuning to the wound and picking stages and looks up layer numbers by name. A
 * stage that owns sub-stages takes its id and tool data itself, then passes the nested settings on
 * to whichever sub-stages are linked. Values are copied once, so later edits to the settings need
 * another ApplyTo.
 */
#include "game/stages/StageSettings.h"

#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StapleTypeStitch.h"

int StageSettings::Layer(const std::string& name) const
{
  // Uses find because the method is const and must not add unknown names to the map. Callers have
  // to check for -1 before using the result as a layer number.
  const auto it = layers.find(name);
  return it == layers.end() ? -1 : it->second;
}

void LanceCutSettings::ApplyTo(LanceCutGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  stage.lanceSpeed = lanceSpeed;
  stage.characterLayer = characterLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.lanceOffset = lanceOffset;
}

// yarnRadius stays behind: it describes the yarn template, not the sub-stage.
void AutoSewSettings::ApplyTo(AutoSewWithSpline& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.moveAreaLayer = moveAreaLayer;
  subStage.needleOffset = needleOffset;
  subStage.hapticInterval = hapticInterval;
}

// stapleWidth is likewise left out, as it belongs to the staple template's line.
void StapleSettings::ApplyTo(StapleTypeStitch& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.woundLayer = woundLayer;
  subStage.offset = offset;
  subStage.rotationTolerance = rotationTolerance;
  subStage.distanceTolerance = distanceTolerance;
  subStage.decreasePercentageOfNeighborBlendShape = decreasePercentageOfNeighborBlendShape;
  subStage.successPercentage = successPercentage;
}

void SewWoundSettings::ApplyTo(SewWoundGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  // An empty reference is skipped silently and that sub-stage keeps its previous values, so link
  // the sub-stages before calling this.
  if (AutoSewWithSpline* sew = stage.autoSewWithSpline.Get())
    autoSewWithSpline.ApplyTo(*sew);
  if (StapleTypeStitch* staple = stage.stapleTypeStitch.Get())
    stapleTypeStitch.ApplyTo(*staple);
}

void PickingToolSettings::ApplyTo(ObjectPickingWithTool& picking) const
{
  picking.glassLayerMask = glassLayerMask;
  picking.trayLayerMask = trayLayerMask;
  picking.moveAreaLayer = moveAreaLayer;
  picking.plierOffset = plierOffset;
  picking.snapRange = snapRange;
  picking.expandMinTreshold = expandMinTreshold;
  picking.expandMaxTreshold = expandMaxTreshold;
  picking.hapticInterval = hapticInterval;
}

// Picking by hand takes the two masks alone; the offset, snap range and opening thresholds apply
// to the tool variant.
void PickingHandSettings::ApplyTo(ObjectPickingWithHand& picking) const
{
  picking.glassLayerMask = glassLayerMask;
  picking.trayLayerMask = trayLayerMask;
}

void GlassPickingSettings::ApplyTo(GlassPickingGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  // Tool and hand are handled independently, so a stage with just one of them linked still gets
  // that one tuned.
  if (ObjectPickingWithTool* tool = stage.objectPickingWithTool.Get())
    objectPickingWithTool.ApplyTo(*tool);
  if (ObjectPickingWithHand* hand = stage.objectPickingWithHand.Get())
    objectPickingWithHand.ApplyTo(*hand);
}
