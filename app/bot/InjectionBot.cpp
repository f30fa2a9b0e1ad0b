/*
 * Repeats straight finger strokes across the syringe, along the direction it is pushed. Begin
 * resets the step counter; Frame then reads the finger's state to tell whether to open a new
 * stroke with a press or to carry on the one under way, and the frame that lifts leaves the next
 * press to a later frame.
 */
#include "app/bot/InjectionBot.h"

#include "engine/core/Object.h"
#include "game/stages/Injection.h"

void InjectionBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _step = 0;
}

void InjectionBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<Injection*>(&context.stage);
  const engine::Object* syringe = stage ? stage->syringeParent.Get() : nullptr;
  if (!syringe || !syringe->activeInHierarchy() || !stage->IsPlaced())
    return;
  engine::Vec2 direction{0.0f};
  switch (stage->GetSyringeDirection())
  {
  case SyringeDirection::LeftToRight:
    direction = {1.0f, 0.0f};
    break;
  case SyringeDirection::RightToLeft:
    direction = {-1.0f, 0.0f};
    break;
  case SyringeDirection::TopToBottom:
    direction = {0.0f, -1.0f};
    break;
  case SyringeDirection::BottomToTop:
    direction = {0.0f, 1.0f};
    break;
  }
  if (!IsDown())
  {
    // Each stroke starts behind the syringe, so that it passes over it.
    _from = ScreenOf(context, syringe->transform().position()) -
            direction * (pixelsPerFrame * static_cast<float>(strokeFrames) * 0.5f);
    _at = _from;
    _step = 0;
    Press(context, _at);
    return;
  }
  // With strokeFrames at 40 the finger moves 40 times and lifts on the next call; at 3 pixels a
  // frame that runs from 60 pixels before the syringe's position at the press to 60 beyond it.
  if (++_step > strokeFrames)
  {
    Release(context);
    return;
  }
  _at += direction * pixelsPerFrame;
  MoveTo(context, _at);
}

std::unique_ptr<StageBot> MakeInjectionBot()
{
  return std::make_unique<InjectionBot>();
}
