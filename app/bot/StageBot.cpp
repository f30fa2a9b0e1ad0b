#include "app/bot/StageBot.h"

#include "app/bot/InfectionCleaningBot.h"
#include "app/bot/InjectionBot.h"
#include "app/bot/LanceCutGameplayStageBot.h"
#include "app/bot/SewWoundGameplayStageBot.h"
#include "app/bot/ShaveGameplayStageBot.h"
#include "app/bot/TransplantStageBot.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"

void StageBot::Begin(const StageBotContext& context)
{
  if (_isDown)
    Release(context);
  _frames = 0;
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
  if (stageTypeName == "ShaveGameplayStage")
    return std::make_unique<ShaveGameplayStageBot>();
  if (stageTypeName == "InfectionCleaning")
    return std::make_unique<InfectionCleaningBot>();
  if (stageTypeName == "Injection")
    return std::make_unique<InjectionBot>();
  return nullptr;
}
