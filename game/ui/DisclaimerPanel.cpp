/*
 * Wires two buttons, one hiding the panel and one opening the address held in a label. The label
 * text goes through WebAddress first, and only an accepted result reaches OpenURL; anything else
 * is logged and the panel stays as it is.
 */
#include "game/ui/DisclaimerPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace
{
// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char t)
                    { return std::tolower(static_cast<unsigned char>(t)) == p; });
}
} // namespace

std::optional<std::string> DisclaimerPanel::WebAddress(std::string_view text)
{
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos)
    return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  const bool web = StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "http://");
  if (!web || text.size() == text.find("://") + 3)
    return std::nullopt;
  // The ends are trimmed already, so this finds spaces and control characters inside. Bytes from
  // 0x80 up pass, which lets UTF-8 text through.
  const bool clean = std::none_of(text.begin(), text.end(),
                                  [](char c)
                                  {
                                    const auto u = static_cast<unsigned char>(c);
                                    return u <= 0x20 || u == 0x7F;
                                  });
  if (!clean)
    return std::nullopt;
  return std::string(text);
}

void DisclaimerPanel::Awake()
{
  if (engine::ui::Button* button = closeButton.Get())
    _connections += button->OnClick.Subscribe([this] { CloseButton_OnClick(); });
  if (engine::ui::Button* button = disclaimerLinkButton.Get())
    _connections += button->OnClick.Subscribe([this] { DisclaimerLinkButton_OnClick(); });
}

void DisclaimerPanel::CloseButton_OnClick()
{
  HidePanel();
}

void DisclaimerPanel::DisclaimerLinkButton_OnClick()
{
  const engine::ui::Text* label = urlText.Get();
  const std::string text = label ? label->text : std::string();
  const auto address = WebAddress(text);
  if (!address)
  {
    engine::Log::Error("DisclaimerPanel: the link text \"" + text +
                       "\" is not an http or https address; nothing opened");
    return;
  }
  scene().application().OpenURL(*address);
}
