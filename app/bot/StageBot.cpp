#include "app/bot/StageBot.h"

#include "app/bot/BoneStageBot.h"
#include "app/bot/LanceCutGameplayStageBot.h"
#include "app/bot/SewWoundGameplayStageBot.h"
#include "app/bot/TransplantStageBot.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"

void StageBot::Begin(const StageBotContext& context)
{
  if (_isDown)
    Release(context);
  _frames = 0;
  _drag = Drag{};
}

void StageBot::StartDrag(const StageBotContext& context, const engine::Vec3& from,
                         const engine::Vec3& to, int steps, int holdFrames, int settleFrames)
{
  _drag = Drag{DragPhase::Move, from, to, 0, steps < 1 ? 1 : steps, holdFrames, settleFrames};
  Press(context, ScreenOf(context, from));
}

bool StageBot::DragFrame(const StageBotContext& context, const std::function<void()>& onLift)
{
  switch (_drag.phase)
  {
  case DragPhase::None:
    return false;
  case DragPhase::Move:
    ++_drag.step;
    MoveTo(context,
           ScreenOf(context, engine::math::Lerp(_drag.from, _drag.to,
                                                static_cast<float>(_drag.step) / _drag.steps)));
    if (_drag.step >= _drag.steps)
      _drag.phase = DragPhase::Hold;
    return true;
  case DragPhase::Hold:
    if (--_drag.hold > 0)
      return true;
    Release(context);
    if (onLift)
      onLift();
    _drag.phase = DragPhase::Settle;
    return true;
  case DragPhase::Settle:
    if (--_drag.settle <= 0)
      _drag.phase = DragPhase::None;
    return true;
  }
  return false;
}

engine::Vec2 StageBot::ScreenOf(const StageBotContext& context, const engine::Vec3& world)
{
  const engine::Vec3 p = context.camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

void StageBot::Press(const StageBotContext& context, const engine::Vec2& position)
{
  context.touches.Press(position);
  _isDown = true;
}

void StageBot::MoveTo(const StageBotContext& context, const engine::Vec2& position)
{
  context.touches.Move(position);
}

void StageBot::Release(const StageBotContext& context)
{
  context.touches.Release();
  _isDown = false;
}

std::unique_ptr<StageBot> MakeStageBot(std::string_view stageTypeName)
{
  if (stageTypeName == "LanceCutGameplayStage")
    return std::make_unique<LanceCutGameplayStageBot>();
  if (stageTypeName == "SewWoundGameplayStage")
    return std::make_unique<SewWoundGameplayStageBot>();
  if (stageTypeName == "TransplantStage")
    return std::make_unique<TransplantStageBot>();
  if (stageTypeName == "BoneSwap" || stageTypeName == "BoneRepair")
    return std::make_unique<BoneStageBot>();
  return nullptr;
}
