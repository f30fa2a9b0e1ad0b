/*
 * Runs the privacy settings of a user with advertising consent, where one flag, set by the link,
 * decides whether saving leads to the warning or just closes the dialog.
 */
#include "vela/consent/UISettingsPanelGDPROn.h"

#include "engine/ui/Text.h"
#include "vela/consent/GDPRUI.h"

namespace vela
{

void UISettingsPanelGDPROn::Wire()
{
  OnClick(SaveButton, [this] { OnSaveButtonClicked(); });
  OnClick(HyperLinkButton, [this] { OnHyperLinkClicked(); });
}

void UISettingsPanelGDPROn::OnEnable()
{
  // Rewriting the texts removes the note and button label left by an earlier link tap; OnDisable
  // clears the flag, so texts and flag start out in step.
  const GDPRLocalization texts = ReadTexts("OnEnable");
  SetLabel(TitleText, texts.privacy_title, true);
  SetLabel(DescText, texts.privacy_desc);
  SetLabel(ButtonText, texts.privacy_button_first_phase);
}

void UISettingsPanelGDPROn::OnHyperLinkClicked()
{
  // A second tap changes nothing: the note is in the description once.
  if (_isHyperLinkClicked)
    return;
  _isHyperLinkClicked = true;
  if (engine::ui::Text* desc = DescText.Get())
    desc->text += kStopSharingNote;
  if (engine::ui::Text* button = ButtonText.Get())
    button->text = kSaveMyChoice;
}

void UISettingsPanelGDPROn::OnSaveButtonClicked()
{
  GDPRUI* dialog = Dialog();
  if (!dialog)
    return;
  if (_isHyperLinkClicked)
    dialog->ActivateWarningScreen(false, true, true);
  else
    dialog->DeactivateAllScreens();
}

} // namespace vela
