/*
 * Presses once on the tool, then walks a finger position kept in world space towards a target
 * chosen afresh each frame. The target is picked by its distance from the tool, but the step is
 * measured from the finger.
 */
#include "app/bot/ToolChaseBot.h"

#include "engine/core/Object.h"

void ToolChaseBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _started = false;
}

void ToolChaseBot::Frame(const StageBotContext& context)
{
  CountFrame();
  const engine::Object* tool = PlacedTool(context.stage);
  if (!tool || !tool->activeInHierarchy())
    return;
  if (!_started)
  {
    _started = true;
    _finger = tool->transform().position();
    Press(context, ScreenOf(context, _finger));
    return;
  }
  const std::optional<engine::Vec3> target =
      NextTarget(context.stage, tool->transform().position());
  if (!target)
    return;
  const engine::Vec3 way = *target - _finger;
  const float length = glm::length(way);
  // A way of 0.01 at fingerStep 0.004 takes steps of 0.004, 0.004 and 0.002; adding a short rest
  // whole prevents overshoot and a division by zero.
  _finger += length > fingerStep ? way * (fingerStep / length) : way;
  MoveTo(context, ScreenOf(context, _finger));
}
