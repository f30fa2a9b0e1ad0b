/*
 * Turns the consent texts stored in the preferences into what the screens' labels show.
 * ReadGDPRLocalization parses the stored record or sets an unreadable one aside; SetLabel then
 * chooses between the service's text and the remembered designer text, and applies line breaks and
 * the game name before writing the label. The other methods give screens their page opening,
 * dialog access and click subscriptions.
 */
#include "vela/consent/GDPRScreen.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/device/NativeDevice.h"
#include "vela/consent/GDPRUI.h"
#include "vela/core/Constants.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"

#include <algorithm>

namespace vela
{
namespace
{
// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, as an empty pattern matches everywhere and the loop
// would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}
} // namespace

std::optional<GDPRLocalization> ReadGDPRLocalization(std::string_view tag)
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  if (!prefs.HasKey(Constants::GDPRPrefKey))
    return std::nullopt;
  GDPRLocalization texts;
  std::string problem;
  const std::string stored = prefs.GetString(Constants::GDPRPrefKey);
  if (!engine::Json::FromJson(stored, texts, &problem))
  {
    // Kept aside as the other records are, and gone from its key: the next consent query that
    // needs the dialog stores the service's texts afresh.
    const std::string aside = prefs.KeepAside(Constants::GDPRPrefKey, stored);
    prefs.Delete(Constants::GDPRPrefKey);
    Log::Instance().Error(std::string("The consent texts stored under \"") +
                              Constants::GDPRPrefKey + "\" do not read (" + problem +
                              "); kept as \"" + aside + "\", the designer texts stay",
                          tag);
    return std::nullopt;
  }
  return texts;
}

std::string WithLineBreaks(std::string text)
{
  ReplaceAll(text, "\\n", "\n");
  return text;
}

std::string WithGameName(std::string text, std::string_view productName)
{
  ReplaceAll(text, kGameNameToken, productName);
  return text;
}

void GDPRScreen::SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& localized,
                          bool title)
{
  engine::ui::Text* text = label.Get();
  if (!text)
    return;
  auto designer = std::find_if(_designerTexts.begin(), _designerTexts.end(),
                               [text](const auto& entry) { return entry.first.Get() == text; });
  if (designer == _designerTexts.end())
  {
    // Captured before the label is first overwritten, with any game name token still in it, so
    // later calls can fall back to the original. The iterator is taken again because emplace_back
    // may move the entries.
    _designerTexts.emplace_back(label, text->text);
    designer = std::prev(_designerTexts.end());
  }
  std::string shown = localized.empty() ? designer->second : WithLineBreaks(localized);
  // Applied after the choice, so the token is replaced in a service text and in a designer text
  // alike.
  if (title)
    shown = WithGameName(std::move(shown), scene().application().productName);
  text->text = std::move(shown);
}

GDPRLocalization GDPRScreen::ReadTexts(std::string_view tag) const
{
  return ReadGDPRLocalization(tag).value_or(GDPRLocalization{});
}

void GDPRScreen::OpenPage(const std::string& url) const
{
  if (url.empty())
  {
    Log::Instance().Warn("No address is set for this page in the SDK settings", "OpenPage");
    return;
  }
  scene().System<platform::NativeDevice>().OpenURL(url);
}

GDPRUI* GDPRScreen::Dialog() const
{
  return GDPRUI::Instance();
}

void GDPRScreen::OnClick(const engine::Ref<engine::ui::Button>& button,
                         std::function<void()> handler)
{
  if (engine::ui::Button* b = button.Get())
    _clicks += b->OnClick.Subscribe(std::move(handler));
}

} // namespace vela
