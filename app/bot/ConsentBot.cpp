/*
 * Steps through a consent dialog by looking afresh each frame at which screen is active and making
 * at most one tap on it. Frame first sits out the pause left by the last tap, then lets
 * AnswerShownScreen act; when no screen is up it reports the result once and turns to the support
 * banner. No script of screens is stored: _shown just keeps the log to one line per screen, and a
 * control that was not ready is tried again on a later frame.
 */
#include "app/bot/ConsentBot.h"

#include "app/bot/UiTap.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/ui/Button.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIDeleteGDPR.h"
#include "vela/consent/UIDidNotSharePanelGDPR.h"
#include "vela/consent/UIInitialGDPR.h"
#include "vela/consent/UISettingsPanelGDPR.h"
#include "vela/consent/UISettingsPanelGDPROn.h"
#include "vela/consent/UISupportBannerGDPR.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/consent/UIWarningGDPR.h"

#include <ostream>

namespace app
{
namespace
{
// A person reads a moment before the next tap.
constexpr int kFramesAfterDialogTap = 12;

template <class Screen> Screen* Shown(const engine::Ref<Screen>& screen)
{
  Screen* s = screen.Get();
  return s && s->object().activeInHierarchy() ? s : nullptr;
}

bool IsOn(const engine::Ref<vela::UIToggleButton>& toggle)
{
  const vela::UIToggleButton* t = toggle.Get();
  return t && t->State;
}
} // namespace

ConsentBot::ConsentBot(engine::Scene& scene, engine::ScriptedTouchSource& touches,
                       std::ostream& out, ConsentAnswer answer)
    : _scene(scene), _touches(touches), _out(out), _answer(answer)
{
}

void ConsentBot::Note(const std::string& what)
{
  _out << "frame " << _scene.time().frameCount() << ": consent: " << what << std::endl;
}

bool ConsentBot::Tap(const engine::ui::Selectable* control)
{
  if (!TapIfReady(_scene, _touches, control))
    return false;
  _waitFrames = kFramesAfterDialogTap;
  return true;
}

bool ConsentBot::Frame()
{
  vela::GDPRUI* dialog = vela::GDPRUI::Instance();
  if (!dialog)
    return false;
  if (_waitFrames > 0)
  {
    --_waitFrames;
    return true;
  }
  if (AnswerShownScreen())
    return true;
  // A name still in _shown means a screen was up on an earlier look and none is now. Clearing it
  // below keeps the result from being logged again on the next frame.
  if (!_shown.empty())
  {
    const vela::GDPR* gdpr = vela::GDPR::Registered();
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the block. Without a registered GDPR it is empty and reads as "not known yet".
    const auto& result = gdpr ? gdpr->SessionConsentResult() : std::nullopt;
    Note(std::string("dialog closed, ads consent ") +
         (result ? (result->AdsConsent ? "given" : "refused") : "not known yet"));
    _shown.clear();
  }
  vela::UISupportBannerGDPR* banner = Shown(dialog->SupportBanner);
  // Unlike a dialog screen, the banner does not force the finger up: it waits until the game's own
  // touch has ended.
  if (banner && !_touches.IsDown())
  {
    Note("support banner shown, closing it");
    return Tap(banner->CloseButton.Get());
  }
  return false;
}

// Returns true whenever a screen is up, even if no tap went out, so that the game stays paused.
// Relies on Frame having checked that the dialog exists. The screens are tested in order and the
// first active one is answered.
bool ConsentBot::AnswerShownScreen()
{
  vela::GDPRUI& dialog = *vela::GDPRUI::Instance();
  const bool accept = _answer == ConsentAnswer::Accept;
  const auto seen = [this](const char* name)
  {
    if (_shown != name)
      Note(std::string("screen ") + name);
    _shown = name;
    // The dialog lies over the game: a finger still on the game lets go first.
    if (_touches.IsDown())
    {
      // The touch ends in this frame, the next one is waited out, and the one after may tap.
      _touches.Release();
      _waitFrames = 1;
      return false;
    }
    return true;
  };
  if (vela::UIInitialGDPR* initial = Shown(dialog.InitialScreen))
  {
    if (!seen("initial"))
      return true;
    const struct
    {
      const engine::Ref<vela::UIToggleButton>& toggle;
      const engine::Ref<engine::ui::Button>& row;
      bool wanted;
    } rows[] = {{initial->OrvoPrivacyToggle, initial->PrivacyRowButton, true},
                {initial->AgeToggle, initial->AgeRowButton, true},
                {initial->AdsToggle, initial->AdsRowButton, accept}};
    // One row is tapped per look and the toggles are read again after the pause, so Start is
    // reached once all three match. Accepting with every toggle off takes three row taps and then
    // Start, 13 frames apart if each control is ready.
    for (const auto& r : rows)
      if (IsOn(r.toggle) != r.wanted)
      {
        Tap(r.row.Get());
        return true;
      }
    Tap(initial->StartButton.Get());
    return true;
  }
  if (vela::UIWarningGDPR* warning = Shown(dialog.WarningScreen))
  {
    if (seen("warning"))
      Tap(accept ? warning->CancelButton.Get() : warning->AcceptButton.Get());
    return true;
  }
  if (vela::UIDidNotSharePanelGDPR* last = Shown(dialog.LastScreen))
  {
    if (seen("last"))
      Tap(accept ? last->CancelButton.Get() : last->AcceptButton.Get());
    return true;
  }
  if (vela::UISettingsPanelGDPR* off = Shown(dialog.SettingsPanelOff))
  {
    if (!seen("settings (advertising off)"))
      return true;
    if (IsOn(off->AdvertisingToggle) != accept)
      Tap(off->AdvertisingRowButton.Get());
    else
      Tap(off->SaveButton.Get());
    return true;
  }
  if (vela::UISettingsPanelGDPROn* on = Shown(dialog.SettingsPanelOn))
  {
    if (!seen("settings (advertising on)"))
      return true;
    // Refusing here takes two looks: the link first, then Save once the panel reports the link as
    // clicked. Accepting saves at once.
    if (!accept && !on->IsHyperLinkClicked())
      Tap(on->HyperLinkButton.Get());
    else
      Tap(on->SaveButton.Get());
    return true;
  }
  if (vela::UIDeleteGDPR* remove = Shown(dialog.DeletePanel))
  {
    if (seen("delete"))
      Tap(remove->CloseButton.Get());
    return true;
  }
  return false;
}

} // namespace app
