/*
 * Keeps a toggle's picture in step with its State, since both ways of changing the state redraw
 * it.
 */
#include "vela/consent/UIToggleButton.h"

#include "engine/ui/Image.h"

namespace vela
{

void UIToggleButton::SetAppearance()
{
  engine::ui::Image* base = Base.Get();
  const engine::ui::Image* look = State ? TurnedOnSprite.Get() : TurnedOffSprite.Get();
  // State has already changed by now, so a missing image affects only the look.
  if (!base || !look)
    return;
  base->sprite = look->sprite;
  base->color = look->color;
}

void UIToggleButton::Toggle()
{
  State = !State;
  SetAppearance();
}

void UIToggleButton::SetState(bool state)
{
  State = state;
  SetAppearance();
}

} // namespace vela
