#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "vela/core/VelaComponent.h"

namespace engine::ui
{
class Button;
class Text;
} // namespace engine::ui

namespace vela
{

// A text label whose own text is an address: tapping it (the Button on the same object) opens
// that address in the platform's browser. Set up with the Text and the Button on its object.
class UILinkText : public VelaComponent
{
public:
  // Opens the label's text (white space around it is ignored).
  void OnLinkClicked();

protected:
  void Awake() override;

private:
  engine::Ref<engine::ui::Text> _label;
  engine::Connections _connections;
};

} // namespace vela
