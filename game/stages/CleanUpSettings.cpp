/*
 * Copies the designer's clean-up values onto the stage, then onto the decal painter which that
 * stage refers to.
 */
#include "game/stages/CleanUpSettings.h"

#include "game/stages/CleanUpGameplayStage.h"
#include "platform/painting/DecalPainter.h"

void CleanUpSettings::ApplyTo(CleanUpGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  stage.characterLayer = characterLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.dirtLayer = dirtLayer;
  stage.cleanerOffset = cleanerOffset;
  stage.hapticInterval = hapticInterval;
  // The painter is reached through the stage, so the stage's reference must be set before this
  // call; otherwise the decal values are skipped.
  if (platform::DecalPainter* painter = stage.decalPainter.Get())
    ApplyTo(*painter);
}

void CleanUpSettings::ApplyTo(platform::DecalPainter& painter) const
{
  painter.radius = decalRadius;
  painter.color = decalColor;
  painter.opacity = decalOpacity;
  painter.hardness = decalHardness;
}
