/*
 * Collects the first answers of the dialog and decides which way it continues. Every row tap goes
 * through OnRowClicked, which flips one toggle and then recomputes the start button from the
 * toggles' states. Accepting reads the toggles again and either gives consent and closes the
 * dialog or hands over to the warning. The toggles hold the only copy of the answers, and
 * disabling the screen clears them.
 */
#include "vela/consent/UIInitialGDPR.h"

#include "engine/ui/Button.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/core/VelaSettings.h"

namespace vela
{

void UIInitialGDPR::Wire()
{
  OnClick(PrivacyRowButton, [this] { OnRowClicked(OrvoPrivacyToggle); });
  OnClick(AgeRowButton, [this] { OnRowClicked(AgeToggle); });
  OnClick(AdsRowButton, [this] { OnRowClicked(AdsToggle); });
  OnClick(StartButton, [this] { OnAcceptButton(); });
  OnClick(PrivacyLinkButton, [this] { OpenPage(VelaSettings::Current().PrivacyPolicyUrl); });
  OnClick(AdsLinkButton, [this] { OpenPage(VelaSettings::Current().ConsentInformationUrl); });
  OnClick(AgeLinkButton, [this] { OpenPage(VelaSettings::Current().TermsUrl); });
}

void UIInitialGDPR::OnStart()
{
  SetTogglesOff();
  if (engine::ui::Button* start = StartButton.Get())
    start->interactable = false;
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(TitleText, texts.initial_text_title, true);
  SetLabel(DescText, texts.initial_text_desc);
  SetLabel(RowPrivacyText, texts.initial_text_privacy_policy);
  SetLabel(RowAdvertisingText, texts.initial_text_ads_consent);
  SetLabel(RowAnalyticsText, texts.initial_text_analytics);
  SetLabel(AcceptButtonText, texts.initial_text_accept_button, true);
}

void UIInitialGDPR::OnDisable()
{
  SetTogglesOff();
  // With the toggles off the start button must not work when the screen comes back.
  RefreshStartButton();
}

void UIInitialGDPR::SetTogglesOff()
{
  // SetState is used and not Toggle, so the result is off whatever the toggle showed before.
  for (const auto* toggle : {&OrvoPrivacyToggle, &AdsToggle, &AgeToggle})
    if (UIToggleButton* t = toggle->Get())
      t->SetState(false);
}

void UIInitialGDPR::RefreshStartButton()
{
  const UIToggleButton* privacy = OrvoPrivacyToggle.Get();
  const UIToggleButton* age = AgeToggle.Get();
  // A missing privacy or age toggle keeps the button disabled, just like one that is off.
  if (engine::ui::Button* start = StartButton.Get())
    start->interactable = privacy && age && privacy->State && age->State;
}

void UIInitialGDPR::OnRowClicked(const engine::Ref<UIToggleButton>& toggle)
{
  if (UIToggleButton* t = toggle.Get())
    t->Toggle();
  RefreshStartButton();
}

// Privacy and age are not checked again here; the disabled start button is what holds this back
// until both are on.
void UIInitialGDPR::OnAcceptButton()
{
  GDPRUI* dialog = Dialog();
  const UIToggleButton* ads = AdsToggle.Get();
  if (ads && ads->State)
  {
    if (GDPR* gdpr = GDPR::Instance())
      gdpr->GiveConsent(true);
    if (dialog)
      dialog->DeactivateAllScreens();
    return;
  }
  const UIToggleButton* age = AgeToggle.Get();
  // The age toggle's state goes where the first-consent screen passes its analytics choice: with
  // age on, the warning receives (false, true, false).
  if (dialog)
    dialog->ActivateWarningScreen(false, age && age->State, false);
}

} // namespace vela
