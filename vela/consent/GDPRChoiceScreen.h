#pragma once

#include "engine/core/Ref.h"
#include "vela/consent/GDPRScreen.h"

namespace engine::ui
{
class Button;
class Text;
} // namespace engine::ui

namespace vela
{

// Base of the two screens that follow a refusal of advertising (the warning and the last
// screen): the choice made so far, copied in by GDPRUI, and an accept and a cancel button.
class GDPRChoiceScreen : public GDPRScreen
{
public:
  bool AdConsentGiven = false;
  bool AnalyticConsentGiven = false;
  bool IsForFirstConsent = false;

  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> DescText;
  // The cancel button's label.
  engine::Ref<engine::ui::Text> BackButtonText;
  // The accept button's label.
  engine::Ref<engine::ui::Text> ConfirmText;
  engine::Ref<engine::ui::Button> AcceptButton;
  engine::Ref<engine::ui::Button> CancelButton;

  virtual void OnAcceptButtonClicked() = 0;
  // Back to the privacy settings, where advertising can still be allowed.
  void OnCancelButtonClicked();

protected:
  void Wire() override;
};

} // namespace vela
