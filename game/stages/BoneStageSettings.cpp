/*
 * Copies the identity, layers and snap range into a stage; trayPosition and traySize are not
 * applied here.
 */
#include "game/stages/BoneStageSettings.h"

#include "game/stages/BoneStage.h"

void BoneStageSettings::ApplyTo(BoneStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  stage.moveAreaLayer = moveAreaLayer;
  stage.boneLayer = boneLayer;
  stage.trayLayer = trayLayer;
  stage.SetSnapRange(snapRange);
}
