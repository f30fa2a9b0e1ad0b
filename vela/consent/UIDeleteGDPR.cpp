/*
 * Fills the data deletion screen's labels from the stored texts when it first appears, and returns
 * to the privacy settings when its close button is clicked.
 */
#include "vela/consent/UIDeleteGDPR.h"

#include "vela/consent/GDPRUI.h"

namespace vela
{

void UIDeleteGDPR::Wire()
{
  OnClick(CloseButton, [this] { OnCloseButtonClicked(); });
}

void UIDeleteGDPR::OnStart()
{
  const GDPRLocalization texts = ReadTexts("Start");
  SetLabel(TitleText, texts.delete_title, true);
  SetLabel(DescText, texts.delete_desc);
  SetLabel(BackButtonText, texts.am_back_btn);
}

void UIDeleteGDPR::OnCloseButtonClicked()
{
  if (GDPRUI* dialog = Dialog())
    dialog->ActivateSettingsPanel();
}

} // namespace vela
