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

// The privacy settings while advertising is allowed. Its texts are set each time it appears. The
// link in its description asks to stop sharing: the description says what saving will do and the
// button becomes "Save my choice", which then goes to the warning; without the link the button
// only closes the dialog.
class UISettingsPanelGDPROn : public GDPRScreen
{
public:
  static constexpr const char* kStopSharingNote =
      "\n\n\nYou will stop sharing information for Advertising purposes. Please click on 'Save my "
      "choice.'";
  static constexpr const char* kSaveMyChoice = "Save my choice";

  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> DescText;
  engine::Ref<engine::ui::Text> ButtonText;
  engine::Ref<engine::ui::Button> SaveButton;
  // The link inside the description.
  engine::Ref<engine::ui::Button> HyperLinkButton;

  void OnHyperLinkClicked();
  void OnSaveButtonClicked();
  bool IsHyperLinkClicked() const { return _isHyperLinkClicked; }

protected:
  void Wire() override;
  void OnEnable() override;
  void OnDisable() override { _isHyperLinkClicked = false; }

private:
  bool _isHyperLinkClicked = false;
};

} // namespace vela
