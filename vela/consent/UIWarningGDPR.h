#pragma once

#include "vela/consent/GDPRChoiceScreen.h"

namespace vela
{

// Shown when the user declines advertising: accepting goes on to the last screen (or, with
// advertising consent given, completes the choice); cancelling opens the privacy settings.
class UIWarningGDPR : public GDPRChoiceScreen
{
public:
  void OnAcceptButtonClicked() override;

protected:
  void OnStart() override;
};

} // namespace vela
