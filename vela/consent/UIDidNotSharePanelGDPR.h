#pragma once

#include "vela/consent/GDPRChoiceScreen.h"

namespace vela
{

// The last screen of a refusal: accepting gives the choice (advertising as copied in), closes the
// dialog and shows the support banner; cancelling opens the privacy settings.
class UIDidNotSharePanelGDPR : public GDPRChoiceScreen
{
public:
  void OnAcceptButtonClicked() override;

protected:
  void OnStart() override;
};

} // namespace vela
