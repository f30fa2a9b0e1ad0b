/*
 * Passes the designer values on to the lance stage; its object references are not touched.
 */
#include "game/stages/LanceCutSettings.h"

#include "game/stages/LanceCutGameplayStage.h"

void LanceCutSettings::ApplyTo(LanceCutGameplayStage& stage) const
{
  identity.ApplyTo(stage);
  stage.lanceSpeed = lanceSpeed;
  stage.characterLayer = characterLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.lanceOffset = lanceOffset;
}
