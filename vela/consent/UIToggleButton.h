#pragma once

#include "engine/core/Ref.h"
#include "vela/core/VelaComponent.h"

namespace engine::ui
{
class Image;
}

namespace vela
{

// An on/off mark of the consent dialog: `Base` shows the look of `TurnedOnSprite` while `State`
// is on and that of `TurnedOffSprite` otherwise (their sprite and colour). The two look images
// are only read. The screen that owns the toggle flips it; the toggle takes no touches itself.
class UIToggleButton : public VelaComponent
{
public:
  engine::Ref<engine::ui::Image> Base;
  engine::Ref<engine::ui::Image> TurnedOffSprite;
  engine::Ref<engine::ui::Image> TurnedOnSprite;
  bool State = false;

  void SetAppearance();
  void Toggle();
  void SetState(bool state);

protected:
  void Awake() override { SetAppearance(); }
};

} // namespace vela
