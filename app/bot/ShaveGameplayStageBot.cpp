/*
 * Tells the chasing base class what to hold and where to steer: the shaver, and the nearest hair
 * part that is active and still has to be cut. The base class calls both overrides from its Frame,
 * PlacedTool first and NextTarget only once a tool has been returned.
 */
#include "app/bot/ShaveGameplayStageBot.h"

#include "engine/core/Object.h"
#include "game/stages/HairController.h"
#include "game/stages/HairPart.h"
#include "game/stages/ShaveGameplayStage.h"

const engine::Object* ShaveGameplayStageBot::PlacedTool(BaseGameplayStage& stage) const
{
  auto* shave = dynamic_cast<ShaveGameplayStage*>(&stage);
  return shave && shave->IsPlaced() && shave->GetHairController() ? shave->shaverTransform.Get()
                                                                  : nullptr;
}

std::optional<engine::Vec3> ShaveGameplayStageBot::NextTarget(BaseGameplayStage& stage,
                                                              const engine::Vec3& tool) const
{
  // Neither the cast nor the hair controller is checked here: PlacedTool has tested both earlier
  // in the same frame.
  const HairController* hair = static_cast<ShaveGameplayStage&>(stage).GetHairController();
  return Nearest(hair->HairParts(), tool,
                 [](const engine::Ref<HairPart>& ref) -> std::optional<engine::Vec3>
                 {
                   const HairPart* part = ref.Get();
                   if (!part || !part->IsActive() || !part->IsCutRequired())
                     return std::nullopt;
                   return part->Position();
                 });
}

std::unique_ptr<StageBot> MakeShaveGameplayStageBot()
{
  return std::make_unique<ShaveGameplayStageBot>();
}
