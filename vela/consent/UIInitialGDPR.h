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

class UIToggleButton;

// The dialog's first screen. Three rows, each flipped by a tap: the privacy policy accepted, the
// age requirement confirmed (the second row) and advertising allowed. The start button works
// exactly while the first two are on; advertising is optional. Each row's link button opens its
// page: the privacy policy, the consent information (advertising row) and the terms (second row).
class UIInitialGDPR : public GDPRScreen
{
public:
  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> DescText;
  engine::Ref<engine::ui::Text> RowAdvertisingText;
  engine::Ref<engine::ui::Text> RowAnalyticsText;
  engine::Ref<engine::ui::Text> RowPrivacyText;
  engine::Ref<engine::ui::Text> AcceptButtonText;
  engine::Ref<UIToggleButton> OrvoPrivacyToggle;
  engine::Ref<UIToggleButton> AdsToggle;
  engine::Ref<UIToggleButton> AgeToggle;
  engine::Ref<engine::ui::Button> StartButton;
  // The rows (a tap flips the row's toggle) and their link buttons.
  engine::Ref<engine::ui::Button> PrivacyRowButton;
  engine::Ref<engine::ui::Button> AgeRowButton;
  engine::Ref<engine::ui::Button> AdsRowButton;
  engine::Ref<engine::ui::Button> PrivacyLinkButton;
  engine::Ref<engine::ui::Button> AgeLinkButton;
  engine::Ref<engine::ui::Button> AdsLinkButton;

  // Flips `toggle`, then lets the start button work exactly while privacy and age are on.
  void OnRowClicked(const engine::Ref<UIToggleButton>& toggle);
  // With advertising on: the choice is given and the dialog closes; otherwise the warning.
  void OnAcceptButton();

protected:
  void Wire() override;
  void OnStart() override;
  void OnDisable() override;

private:
  void SetTogglesOff();
  void RefreshStartButton();
};

} // namespace vela
