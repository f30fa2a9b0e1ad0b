/*
 * Shows the localized explanation and offers one way on, the initial screen, where the choice
 * itself is made.
 */
#include "vela/consent/UILearnMoreGDPR.h"

#include "vela/consent/GDPRUI.h"

namespace vela
{

void UILearnMoreGDPR::Wire()
{
  OnClick(PrivacySettingsButton, [this] { OnPrivacySettingsButtonClicked(); });
}

void UILearnMoreGDPR::OnStart()
{
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(GameTitle, texts.learn_more_title, true);
  SetLabel(DescText, texts.learn_more_desc);
  SetLabel(Row1Text, texts.learn_more_row_1);
  SetLabel(Row2Text, texts.learn_more_row_2);
  SetLabel(Row3Text, texts.learn_more_row_3);
  SetLabel(AcceptButtonText, texts.learn_more_accept_button);
}

// No consent is given or refused on this way out; without a dialog the tap does nothing.
void UILearnMoreGDPR::OnPrivacySettingsButtonClicked()
{
  if (GDPRUI* dialog = Dialog())
    dialog->ActivateInitialScreen();
}

} // namespace vela
