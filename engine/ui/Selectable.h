#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIChanges.h"

namespace engine::ui
{

class Graphic;

enum class SelectionState
{
  Normal,
  // A finger that pressed the control is on it.
  Pressed,
  // Not interactable (itself or through a panel group).
  Disabled,
};

enum class Transition
{
  None,
  // The target graphic's tint follows the state.
  ColorTint,
  // The target image shows the state's sprite (its own sprite while normal).
  SpriteSwap,
};

struct ColorBlock
{
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1.0f;
};

// Sprites of a sprite-swap transition; an empty one leaves the image's own sprite.
struct SpriteState
{
  Sprite pressedSprite;
  Sprite disabledSprite;
};

// Base of the controls a finger presses (Button, Toggle). The UISystem presses them: a touch that
// begins over a control (the first control found from the touched graphic upwards) and ends over
// the same control clicks it, provided it was interactable when the finger went down and still is
// when it lifts.
class Selectable : public Component
{
public:
  Selectable() { AddKinds(kSelectableKind); }
  Watched<bool> interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  // The graphic the transition acts on; the graphic on the same object when left empty at
  // set-up.
  Ref<Graphic> targetGraphic;

  // Active and enabled, `interactable`, and every panel group above allows interaction.
  bool IsInteractable() const;
  SelectionState CurrentState() const;
  // The transition's colour for the current state (white without a transition).
  Color TintColor() const;
  // The sprite-swap sprite for the current state (empty while normal or without that transition).
  Sprite StateSprite() const;

protected:
  void Awake() override;
  // A finger pressed the control and lifted over it while it was interactable.
  virtual void OnPointerClick() {}

private:
  friend class UISystem;
};

} // namespace engine::ui
