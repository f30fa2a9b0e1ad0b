/*
 * Copies the shaving values of a settings object onto a stage, passing the radius through the
 * stage's own setter.
 */
#include "game/stages/ShaveSettings.h"

#include "game/stages/ShaveGameplayStage.h"

void ShaveSettings::ApplyTo(ShaveGameplayStage& stage) const
{
  identity.ApplyTo(stage);
  stage.shaveAreaLayer = shaveAreaLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.shaverOffset = shaverOffset;
  stage.hapticInterval = hapticInterval;
  stage.SetShaveRadius(shaveRadius);
}
