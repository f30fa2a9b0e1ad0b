/*
 * Connects a choice screen's two buttons: accepting is left to the derived screen, cancelling
 * reopens the privacy settings through the dialog.
 */
#include "vela/consent/GDPRChoiceScreen.h"

#include "vela/consent/GDPRUI.h"

namespace vela
{

void GDPRChoiceScreen::Wire()
{
  OnClick(AcceptButton, [this] { OnAcceptButtonClicked(); });
  OnClick(CancelButton, [this] { OnCancelButtonClicked(); });
}

void GDPRChoiceScreen::OnCancelButtonClicked()
{
  if (GDPRUI* dialog = Dialog())
    dialog->ActivateSettingsPanel();
}

} // namespace vela
