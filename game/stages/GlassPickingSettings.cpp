/*
 * Hands the designer's picking values to the stage and to its two picking components. The stage
 * overload copies the id and tool itself, then passes each nested group to the matching component.
 */
#include "game/stages/GlassPickingSettings.h"

#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"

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

void PickingHandSettings::ApplyTo(ObjectPickingWithHand& picking) const
{
  picking.glassLayerMask = glassLayerMask;
  picking.trayLayerMask = trayLayerMask;
}

void GlassPickingSettings::ApplyTo(GlassPickingGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  // Both ways are tuned, not just the one in use, because a level can switch between them. A
  // component that is not set is skipped.
  if (ObjectPickingWithTool* tool = stage.objectPickingWithTool.Get())
    objectPickingWithTool.ApplyTo(*tool);
  if (ObjectPickingWithHand* hand = stage.objectPickingWithHand.Get())
    objectPickingWithHand.ApplyTo(*hand);
}
