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

// The privacy settings while advertising is not allowed. Its advertising toggle is off each time
// the panel appears; saving with it on allows advertising and closes the dialog, saving with it
// off goes to the warning. The link opens the consent information, the access-or-modify button
// the data-request page, and the delete button the delete panel.
class UISettingsPanelGDPR : public GDPRScreen
{
public:
  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> DescText;
  engine::Ref<engine::ui::Text> ButtonText;
  engine::Ref<UIToggleButton> AdvertisingToggle;
  engine::Ref<engine::ui::Text> AdvertisingToggleText;
  engine::Ref<engine::ui::Text> AccessOrModifyText;
  engine::Ref<engine::ui::Text> DeleteMyDataText;
  engine::Ref<engine::ui::Button> SaveButton;
  // The advertising row: a tap flips the toggle.
  engine::Ref<engine::ui::Button> AdvertisingRowButton;
  engine::Ref<engine::ui::Button> ConsentLinkButton;
  engine::Ref<engine::ui::Button> AccessOrModifyButton;
  engine::Ref<engine::ui::Button> DeleteMyDataButton;

  void OnSaveButtonClicked();

protected:
  void Wire() override;
  void OnStart() override;
  void OnEnable() override;
};

} // namespace vela
