#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseUIPanel.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::ui
{
class Button;
class Text;
} // namespace engine::ui

// The disclaimer shown over the menu at start-up when the remote values ask for it. It stays
// until its close button is used (switching panels never hides it); the link button opens the
// web address of `urlText` in the system's browser.
class DisclaimerPanel : public BaseUIPanel
{
public:
  engine::Ref<engine::ui::Button> closeButton;
  engine::Ref<engine::ui::Button> disclaimerLinkButton;
  // Holds the address (white space around it is ignored).
  engine::Ref<engine::ui::Text> urlText;

  // The trimmed text when it is an http or https address without white space or control
  // characters inside; empty otherwise.
  static std::optional<std::string> WebAddress(std::string_view text);

protected:
  void Awake() override;

private:
  void CloseButton_OnClick();
  void DisclaimerLinkButton_OnClick();

  engine::Connections _connections;
};
