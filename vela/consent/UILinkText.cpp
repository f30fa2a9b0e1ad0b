/*
 * Makes a label work as a link by reading the address from its text at the moment of the tap, so a
 * text changed later is followed without further set-up.
 */
#include "vela/consent/UILinkText.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/device/NativeDevice.h"
#include "vela/core/Log.h"

namespace vela
{

void UILinkText::Awake()
{
  _label = GetComponent<engine::ui::Text>();
  if (engine::ui::Button* button = GetComponent<engine::ui::Button>())
    _connections += button->OnClick.Subscribe([this] { OnLinkClicked(); });
}

void UILinkText::OnLinkClicked()
{
  const engine::ui::Text* label = _label.Get();
  const std::string text = label ? label->text : std::string();
  constexpr const char* kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos)
  {
    Log::Instance().Warn("The link '" + object().name() + "' has no address", "OnLinkClicked");
    return;
  }
  // Both positions are inclusive, hence the + 1: for two spaces, "ab" and a space, first is 2, the
  // last is 3 and the length is 2.
  scene().System<platform::NativeDevice>().OpenURL(
      text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

} // namespace vela
