/*
 * Taps in a cycle of press, release on the next frame and a countdown, working out the point
 * afresh for each press so that it follows the wound and the UI on screen.
 */
#include "app/bot/TransplantStageBot.h"

#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/stages/Wound.h"

#include <optional>

namespace
{
// A point on the patient no UI element covers: the wanted point, else the first free point on
// rings around it.
std::optional<engine::Vec2> FreePointNear(const StageBotContext& context, engine::Vec2 wanted)
{
  const auto* ui = context.scene.FindSystem<engine::ui::UISystem>();
  if (!ui || !ui->IsPointOverUI(wanted))
    return wanted;
  // Tries eight directions 45 degrees apart (0.785398 radians) on each ring, from 40 pixels out to
  // 320. If all are covered the result is empty, and Frame presses nothing and tries again on the
  // next frame.
  for (int ring = 1; ring <= 8; ++ring)
    for (int step = 0; step < 8; ++step)
    {
      const float angle = static_cast<float>(step) * 0.785398f;
      const engine::Vec2 p = wanted + engine::Vec2(std::cos(angle), std::sin(angle)) *
                                          (40.0f * static_cast<float>(ring));
      if (!ui->IsPointOverUI(p))
        return p;
    }
  return std::nullopt;
}
} // namespace

void TransplantStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _wait = 0;
}

void TransplantStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  if (IsDown())
  {
    Release(context);
    // Set at the release, so 30 frames pass idle and the next press can come on the 31st.
    _wait = framesBetweenTaps;
    return;
  }
  if (_wait > 0)
  {
    --_wait;
    return;
  }
  engine::Vec2 wanted = context.scene.System<engine::Screen>().size() * 0.5f;
  if (context.wound)
    wanted = ScreenOf(context, context.wound->transform().position());
  if (const std::optional<engine::Vec2> at = FreePointNear(context, wanted))
    Press(context, *at);
}

std::unique_ptr<StageBot> MakeTransplantStageBot()
{
  return std::make_unique<TransplantStageBot>();
}
