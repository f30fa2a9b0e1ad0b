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

// A small banner asking for data sharing, shown when consent is on record without advertising
// consent and after the last screen of a refusal. Its privacy button hides it and opens the
// privacy settings; its close button hides it.
class UISupportBannerGDPR : public GDPRScreen
{
public:
  static constexpr const char* kDefaultText = "Support us by allowing data sharing";

  engine::Ref<engine::ui::Text> Text;
  engine::Ref<engine::ui::Button> PrivacyButton;
  engine::Ref<engine::ui::Button> CloseButton;

  void OnPrivacyButtonClicked();
  void OnCloseButtonClicked();

protected:
  void Wire() override;
  void OnStart() override;
};

} // namespace vela
