/*
 * Copies the designer values onto the cleaning stage, except the two animation lengths, which the
 * stage has no field for.
 */
#include "game/stages/InfectionCleaningSettings.h"

#include "game/stages/InfectionCleaning.h"

void InfectionCleaningSettings::ApplyTo(InfectionCleaning& stage) const
{
  identity.ApplyTo(stage);
  stage.infectionLayer = infectionLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.cleanerOffset = cleanerOffset;
  stage.SetSuctionRadius(suctionRadius);
}
