/*
 * Hands the designer values to the injection stage, replacing the stage's own defaults.
 */
#include "game/stages/InjectionSettings.h"

#include "game/stages/Injection.h"

void InjectionSettings::ApplyTo(Injection& stage) const
{
  identity.ApplyTo(stage);
  stage.moveAreaLayer = moveAreaLayer;
  stage.syringeOffset = syringeOffset;
  stage.pusherResistance = pusherResistance;
}
