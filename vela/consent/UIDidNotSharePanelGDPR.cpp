/*
 * Fills the closing screen of a refusal with its localized texts; accepting passes the carried
 * advertising choice to GDPR and then swaps the dialog's screens for the support banner.
 */
#include "vela/consent/UIDidNotSharePanelGDPR.h"

#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"

namespace vela
{

void UIDidNotSharePanelGDPR::OnStart()
{
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(TitleText, texts.warning_result_title, true);
  SetLabel(DescText, texts.warning_result_desc);
  SetLabel(BackButtonText, texts.warning_result_accept_button);
  SetLabel(ConfirmText, texts.warning_result_confirm);
}

void UIDidNotSharePanelGDPR::OnAcceptButtonClicked()
{
  if (GDPR* gdpr = GDPR::Instance())
    gdpr->GiveConsent(AdConsentGiven);
  if (GDPRUI* dialog = Dialog())
  {
    // The banner is asked for last, once the other screens are gone.
    dialog->DeactivateAllScreens();
    dialog->ActivateSupportBanner();
  }
}

} // namespace vela
