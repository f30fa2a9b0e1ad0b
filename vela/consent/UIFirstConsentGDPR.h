#pragma once

#include "engine/core/Ref.h"
#include "vela/consent/GDPRScreen.h"

namespace engine::ui
{
class Button;
}

namespace vela
{

class UIToggleButton;

// A first-consent screen with an advertising and an analytics toggle. No other screen leads to
// it (GDPRUI::ActivateFirstConsentScreen shows the initial screen). Saving with both on hides it
// and allows advertising; otherwise it goes to the warning with the two choices.
class UIFirstConsentGDPR : public GDPRScreen
{
public:
  engine::Ref<UIToggleButton> AdvertisingToggle;
  engine::Ref<UIToggleButton> AnalyticsToggle;
  // The rows (a tap flips the row's toggle), save and back.
  engine::Ref<engine::ui::Button> AdvertisingRowButton;
  engine::Ref<engine::ui::Button> AnalyticsRowButton;
  engine::Ref<engine::ui::Button> SaveButton;
  engine::Ref<engine::ui::Button> BackButton;

  void OnSaveButtonClicked();
  void OnBackButtonClicked();

protected:
  void Wire() override;
};

} // namespace vela
