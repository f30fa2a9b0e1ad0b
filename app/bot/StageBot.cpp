#include "app/bot/StageBot.h"

#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"

// The bot of every stage type, one line each, keyed by the stage registry's type names (a test
// keeps both lists equal). X(TypeName) stands for `std::unique_ptr<StageBot> MakeTypeNameBot()`,
// which app/bot/TypeNameBot.cpp defines.
#define STITCHWORKS_STAGE_BOTS(X)                                                                  \
  X(LanceCutGameplayStage)                                                                         \
  X(CleanUpGameplayStage)                                                                          \
  X(SewWoundGameplayStage)                                                                         \
  X(TransplantStage)                                                                               \
  X(GlassPickingGameplayStage)

#define STITCHWORKS_DECLARE_STAGE_BOT(TypeName) std::unique_ptr<StageBot> Make##TypeName##Bot();
STITCHWORKS_STAGE_BOTS(STITCHWORKS_DECLARE_STAGE_BOT)
#undef STITCHWORKS_DECLARE_STAGE_BOT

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

const std::vector<StageBotType>& StageBotTypes()
{
#define STITCHWORKS_STAGE_BOT_TYPE(TypeName) {#TypeName, &Make##TypeName##Bot},
  static const std::vector<StageBotType> types{STITCHWORKS_STAGE_BOTS(STITCHWORKS_STAGE_BOT_TYPE)};
#undef STITCHWORKS_STAGE_BOT_TYPE
  return types;
}

std::unique_ptr<StageBot> MakeStageBot(std::string_view stageTypeName)
{
  for (const StageBotType& type : StageBotTypes())
    if (type.typeName == stageTypeName)
      return type.make();
  return nullptr;
}
