#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui
{

// A control that raises OnClick when a finger presses and releases it (see Selectable).
class Button : public Selectable
{
public:
  Event<> OnClick;

protected:
  void OnPointerClick() override { OnClick.Invoke(); }
};

} // namespace engine::ui
