#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/VelaComponent.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui
{
class Button;
class Text;
} // namespace engine::ui

namespace vela
{

class GDPRUI;

// "[REPLACE_GAME_NAME]" in a title stands for the application's product name.
inline constexpr std::string_view kGameNameToken = "[REPLACE_GAME_NAME]";

// The stored dialog texts ("Vela.GDPR"). Nothing when none are stored; nothing, with an error
// line tagged `tag`, when the stored text does not read as the texts record.
std::optional<GDPRLocalization> ReadGDPRLocalization(std::string_view tag);
// Every two-character sequence backslash-n becomes a line break.
std::string WithLineBreaks(std::string text);
std::string WithGameName(std::string text, std::string_view productName);

// Base of the consent dialog's screens: sets labels from the consent service's texts, keeping the
// label's designer text (captured the first time the label is set) for a text the service left
// empty, and opens the publisher's pages through the platform's browser.
//
// The screens are built hidden: a screen's start is when it is first shown, and it runs at once,
// before the frame is drawn (log lines of that step carry the tag "Start").
class GDPRScreen : public VelaComponent
{
protected:
  // The screen's buttons are connected, then the screen starts.
  void Awake() final
  {
    Wire();
    OnStart();
  }
  virtual void Wire() {}
  virtual void OnStart() {}

  // The label shows `localized` (with its line breaks) when it is not empty, else its designer
  // text; a title also gets the game name in either. A null label is skipped.
  void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& localized,
                bool title = false);
  // The stored texts, or an empty record (every label keeps its designer text) when there are
  // none or they do not read (logged with `tag`).
  GDPRLocalization ReadTexts(std::string_view tag) const;
  void OpenPage(const std::string& url) const;
  // The dialog this screen belongs to; null when there is none.
  GDPRUI* Dialog() const;
  // Runs `handler` on each click of `button` (nothing for a null button) while this screen lives.
  void OnClick(const engine::Ref<engine::ui::Button>& button, std::function<void()> handler);

private:
  engine::Connections _clicks;
  std::vector<std::pair<engine::Ref<engine::ui::Text>, std::string>> _designerTexts;
};

} // namespace vela
