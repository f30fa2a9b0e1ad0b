/*
 * Runs the privacy settings of a user without advertising consent. Wire connects the buttons,
 * OnStart sets the texts, and OnEnable resets the toggle before each use. Only the save button
 * acts on the toggle; a row tap merely flips it.
 */
#include "vela/consent/UISettingsPanelGDPR.h"

#include "engine/ui/Button.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/core/VelaSettings.h"

namespace vela
{

void UISettingsPanelGDPR::Wire()
{
  OnClick(SaveButton, [this] { OnSaveButtonClicked(); });
  OnClick(AdvertisingRowButton,
          [this]
          {
            if (UIToggleButton* toggle = AdvertisingToggle.Get())
              toggle->Toggle();
          });
  // The address is looked up at each tap, not when the button is wired.
  OnClick(ConsentLinkButton, [this] { OpenPage(VelaSettings::Current().ConsentInformationUrl); });
  OnClick(AccessOrModifyButton, [this] { OpenPage(VelaSettings::Current().DataRequestUrl); });
  OnClick(DeleteMyDataButton,
          [this]
          {
            if (GDPRUI* dialog = Dialog())
              dialog->ActivateDeleteScreen();
          });
}

void UISettingsPanelGDPR::OnStart()
{
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(TitleText, texts.privacy_title, true);
  SetLabel(DescText, texts.privacy_desc_off);
  SetLabel(ButtonText, texts.privacy_desc_button);
  SetLabel(AdvertisingToggleText, texts.privacy_row_1);
  SetLabel(AccessOrModifyText, texts.am_title);
  SetLabel(DeleteMyDataText, texts.delete_title);
}

// Clears a choice that was flipped but not saved on an earlier visit, so it cannot be saved by
// mistake later.
void UISettingsPanelGDPR::OnEnable()
{
  if (UIToggleButton* toggle = AdvertisingToggle.Get())
    toggle->SetState(false);
}

void UISettingsPanelGDPR::OnSaveButtonClicked()
{
  GDPRUI* dialog = Dialog();
  const UIToggleButton* toggle = AdvertisingToggle.Get();
  if (toggle && toggle->State)
  {
    if (dialog)
      dialog->DeactivateAllScreens();
    if (GDPR* gdpr = GDPR::Instance())
      gdpr->GiveConsent(true);
    return;
  }
  // An unset toggle ends here too. Advertising goes on as false and the second choice as a fixed
  // true, since this panel has no toggle for it.
  if (dialog)
    dialog->ActivateWarningScreen(false, true, true);
}

} // namespace vela
