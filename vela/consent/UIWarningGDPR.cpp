/*
 * Shows the warning texts and, on accept, either gives the carried advertising consent and closes
 * the dialog or moves on to the last screen.
 */
#include "vela/consent/UIWarningGDPR.h"

#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"

namespace vela
{

void UIWarningGDPR::OnStart()
{
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(TitleText, texts.warning_title, true);
  SetLabel(DescText, texts.warning_desc);
  SetLabel(BackButtonText, texts.warning_accept_button);
  SetLabel(ConfirmText, texts.warning_confirm);
}

void UIWarningGDPR::OnAcceptButtonClicked()
{
  GDPRUI* dialog = Dialog();
  if (AdConsentGiven)
  {
    if (dialog)
      dialog->DeactivateAllScreens();
    if (GDPR* gdpr = GDPR::Instance())
      gdpr->GiveConsent(AdConsentGiven);
    return;
  }
  // AdConsentGiven is false here, so the last screen receives (false, true).
  if (dialog)
    dialog->ActivateLastScreen(AdConsentGiven, true);
}

} // namespace vela
