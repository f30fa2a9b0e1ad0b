/*
 * Works out a control's state when asked and turns it into a tint or a sprite. TintColor and
 * StateSprite both start from CurrentState, which combines the control's own flags, its panel
 * groups and the UISystem's record of pressing fingers.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UISystem.h"

namespace engine::ui
{

bool Selectable::IsInteractable() const
{
  return interactable && IsActiveAndEnabled() && !IsDestroyed() &&
         ResolveGroups(object()).interactable;
}

SelectionState Selectable::CurrentState() const
{
  // Tested before the press, so a control that is disabled while a finger holds it shows as
  // disabled.
  if (!IsInteractable())
    return SelectionState::Disabled;
  const UISystem* system = scene().FindSystem<UISystem>();
  if (system && system->IsPressedOn(*this))
    return SelectionState::Pressed;
  return SelectionState::Normal;
}

Color Selectable::TintColor() const
{
  if (transition != Transition::ColorTint)
    return Color::White();
  Color c = colors.normalColor;
  switch (CurrentState())
  {
  case SelectionState::Normal:
    break;
  case SelectionState::Pressed:
    c = colors.pressedColor;
    break;
  case SelectionState::Disabled:
    c = colors.disabledColor;
    break;
  }
  const float m = colors.colorMultiplier;
  // The multiplier scales alpha as well and nothing is clamped here: 0.784 with a multiplier of 2
  // gives 1.568.
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

Sprite Selectable::StateSprite() const
{
  if (transition != Transition::SpriteSwap)
    return {};
  switch (CurrentState())
  {
  case SelectionState::Normal:
    return {};
  case SelectionState::Pressed:
    return spriteState.pressedSprite;
  case SelectionState::Disabled:
    return spriteState.disabledSprite;
  }
  return {};
}

void Selectable::Awake()
{
  if (!targetGraphic)
    targetGraphic = GetComponent<Graphic>();
}

} // namespace engine::ui
