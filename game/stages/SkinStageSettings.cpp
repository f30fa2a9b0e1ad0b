/*
 * Pushes the tuning of three skin stages from their settings structs into the stage objects. Each
 * ApplyTo first hands over the id and tool data through one shared helper, then copies its own
 * fields. The copies are one-way, so a setting changed later reaches a stage at the next ApplyTo.
 */
#include "game/stages/SkinStageSettings.h"

#include "game/stages/InfectionCleaning.h"
#include "game/stages/Injection.h"
#include "game/stages/ShaveGameplayStage.h"

namespace
{
void ApplyIdentity(const StageIdentity& identity, BaseGameplayStage& stage)
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
}
} // namespace

void ShaveSettings::ApplyTo(ShaveGameplayStage& stage) const
{
  ApplyIdentity(identity, stage);
  stage.shaveAreaLayer = shaveAreaLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.shaverOffset = shaverOffset;
  stage.hapticInterval = hapticInterval;
  stage.SetShaveRadius(shaveRadius);
}

// The blob animation lengths are not copied here; the stage gets just its layers, offset and
// radius.
void InfectionCleaningSettings::ApplyTo(InfectionCleaning& stage) const
{
  ApplyIdentity(identity, stage);
  stage.infectionLayer = infectionLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.cleanerOffset = cleanerOffset;
  stage.SetSuctionRadius(suctionRadius);
}

void InjectionSettings::ApplyTo(Injection& stage) const
{
  ApplyIdentity(identity, stage);
  stage.moveAreaLayer = moveAreaLayer;
  stage.syringeOffset = syringeOffset;
  stage.pusherResistance = pusherResistance;
}
