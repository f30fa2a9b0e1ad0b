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

// Why the game asks for consent. No other screen leads to it (GDPRUI::ActivateLearnMoreScreen
// only hides the others); its privacy-settings button shows the initial screen.
class UILearnMoreGDPR : public GDPRScreen
{
public:
  engine::Ref<engine::ui::Text> GameTitle;
  engine::Ref<engine::ui::Text> DescText;
  engine::Ref<engine::ui::Text> Row1Text;
  engine::Ref<engine::ui::Text> Row2Text;
  engine::Ref<engine::ui::Text> Row3Text;
  engine::Ref<engine::ui::Text> Desc2Text;
  engine::Ref<engine::ui::Text> AcceptButtonText;
  engine::Ref<engine::ui::Button> PrivacySettingsButton;

  void OnPrivacySettingsButtonClicked();

protected:
  void Wire() override;
  void OnStart() override;
};

} // namespace vela
