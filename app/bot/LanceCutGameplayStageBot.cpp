/*
 * Turns the lance's position and the wound's two reference points into one world-space drag, which
 * the base class plays out over the following frames. Frame asks DragFrame first, so a new cut is
 * planned only once the last one is over, its hold and rest included.
 */
#include "app/bot/LanceCutGameplayStageBot.h"

#include "engine/core/Object.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <cmath>

void LanceCutGameplayStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<LanceCutGameplayStage*>(&context.stage);
  const Wound* wound = context.wound;
  const engine::Object* lance = stage ? stage->lanceTransform.Get() : nullptr;
  if (!stage || !wound || !lance || !wound->topReferencePoint || !wound->bottomReferencePoint)
    return;
  if (DragFrame(context))
    return;
  if (!lance->activeInHierarchy() || !stage->IsPlaced())
    return;
  // Towards whichever end of the wound is farther from the lance.
  const engine::Vec3 at = lance->transform().position();
  const engine::Vec3 top = wound->topReferencePoint->transform().position();
  const engine::Vec3 bottom = wound->bottomReferencePoint->transform().position();
  const engine::Vec3 end =
      engine::math::Distance(at, top) > engine::math::Distance(at, bottom) ? top : bottom;
  // The extra 5 % carries the finger past the reference point; y is then put back to the lance's
  // own height, which keeps the drag level.
  engine::Vec3 to = at + (end - at) * 1.05f;
  to.y = at.y;
  // Rounding up keeps a step from exceeding fingerStep: a drag of 0.1 at 0.003 gives ceil(33.3) =
  // 34 steps.
  const int steps =
      std::max(1, static_cast<int>(std::ceil(engine::math::Distance(at, to) / fingerStep)));
  StartDrag(context, at, to, steps, holdFrames, settleFrames);
}

std::unique_ptr<StageBot> MakeLanceCutGameplayStageBot()
{
  return std::make_unique<LanceCutGameplayStageBot>();
}
