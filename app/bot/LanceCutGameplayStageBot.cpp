#include "app/bot/LanceCutGameplayStageBot.h"

#include "engine/core/Object.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <cmath>

void LanceCutGameplayStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _phase = Phase::WaitForLance;
}

void LanceCutGameplayStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<LanceCutGameplayStage*>(&context.stage);
  const Wound* wound = context.wound;
  const engine::Object* lance = stage ? stage->lanceTransform.Get() : nullptr;
  if (!stage || !wound || !lance || !wound->topReferencePoint || !wound->bottomReferencePoint)
    return;
  switch (_phase)
  {
  case Phase::WaitForLance:
  {
    if (!lance->activeInHierarchy() || !stage->IsPlaced())
      return;
    // Towards whichever end of the wound is farther from the lance.
    const engine::Vec3 at = lance->transform().position();
    const engine::Vec3 top = wound->topReferencePoint->transform().position();
    const engine::Vec3 bottom = wound->bottomReferencePoint->transform().position();
    const engine::Vec3 end =
        engine::math::Distance(at, top) > engine::math::Distance(at, bottom) ? top : bottom;
    _from = at;
    _to = at + (end - at) * 1.05f;
    _to.y = at.y;
    _steps =
        std::max(1, static_cast<int>(std::ceil(engine::math::Distance(_from, _to) / fingerStep)));
    _step = 0;
    Press(context, ScreenOf(context, _from));
    _phase = Phase::Drag;
    return;
  }
  case Phase::Drag:
    ++_step;
    MoveTo(context,
           ScreenOf(context, engine::math::Lerp(_from, _to, static_cast<float>(_step) / _steps)));
    if (_step >= _steps)
    {
      _phase = Phase::Hold;
      _wait = holdFrames;
    }
    return;
  case Phase::Hold:
    if (--_wait > 0)
      return;
    Release(context);
    _phase = Phase::Settle;
    _wait = settleFrames;
    return;
  case Phase::Settle:
    if (--_wait <= 0)
      _phase = Phase::WaitForLance;
    return;
  }
}

std::unique_ptr<StageBot> MakeLanceCutGameplayStageBot()
{
  return std::make_unique<LanceCutGameplayStageBot>();
}
