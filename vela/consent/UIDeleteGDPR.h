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

// How to have one's data deleted. The links in its text are UILinkText labels; closing it goes
// back to the privacy settings.
class UIDeleteGDPR : public GDPRScreen
{
public:
  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> DescText;
  engine::Ref<engine::ui::Text> BackButtonText;
  bool AdsConsent = false;
  bool AnalyticsConsent = false;
  engine::Ref<engine::ui::Button> CloseButton;

  void OnCloseButtonClicked();

protected:
  void Wire() override;
  void OnStart() override;
};

} // namespace vela
