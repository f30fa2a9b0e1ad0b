/*
 * Names the placed cleaning tool and the infection to head for next, reading both from the stage
 * at each call; a null tool means that the stage is of another kind or not yet placed.
 */
#include "app/bot/InfectionCleaningBot.h"

#include "engine/core/Object.h"
#include "game/stages/Infection.h"
#include "game/stages/InfectionCleaning.h"

const engine::Object* InfectionCleaningBot::PlacedTool(BaseGameplayStage& stage) const
{
  auto* cleaning = dynamic_cast<InfectionCleaning*>(&stage);
  return cleaning && cleaning->IsPlaced() ? cleaning->cleanerTransform.Get() : nullptr;
}

std::optional<engine::Vec3> InfectionCleaningBot::NextTarget(BaseGameplayStage& stage,
                                                             const engine::Vec3& tool) const
{
  // The cast is unchecked, so `stage` must be an InfectionCleaning, as PlacedTool tests.
  return Nearest(static_cast<InfectionCleaning&>(stage).Infections(), tool,
                 [](const engine::Ref<Infection>& ref) -> std::optional<engine::Vec3>
                 {
                   const Infection* blob = ref.Get();
                   // Lost, hidden and uncollectible infections yield no position.
                   if (!blob || !blob->object().activeInHierarchy() || !blob->IsCollectible())
                     return std::nullopt;
                   return blob->transform().position();
                 });
}

std::unique_ptr<StageBot> MakeInfectionCleaningBot()
{
  return std::make_unique<InfectionCleaningBot>();
}
