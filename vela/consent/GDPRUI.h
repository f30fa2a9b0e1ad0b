#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "vela/core/VelaComponent.h"

#include <string>

namespace engine::ui
{
class Canvas;
}

namespace vela
{

class UIDeleteGDPR;
class UIDidNotSharePanelGDPR;
class UIInitialGDPR;
class UISettingsPanelGDPR;
class UISettingsPanelGDPROn;
class UISupportBannerGDPR;
class UIWarningGDPR;

// The consent dialog: one canvas over the game holding the dialog's screens, of which at most one
// is shown at a time (the support banner apart). The SDK makes it at start-up (BuildGDPRCanvas);
// the consent check shows its first screen or the support banner, the screens move between each
// other through it, and the testers' options open the privacy settings with
// ActivateSettingsPanel. GDPRUI::Instance() is null when no dialog was made.
//
// "Hiding" and "showing" a screen deactivate and activate its object, so each screen's set-up
// and enable hooks run as it appears.
class GDPRUI : public VelaComponent, public engine::SceneSingleton<GDPRUI>
{
public:
  engine::Ref<UIInitialGDPR> InitialScreen;
  engine::Ref<UIWarningGDPR> WarningScreen;
  engine::Ref<UISupportBannerGDPR> SupportBanner;
  engine::Ref<UIDidNotSharePanelGDPR> LastScreen;
  engine::Ref<UISettingsPanelGDPR> SettingsPanelOff;
  engine::Ref<UISettingsPanelGDPROn> SettingsPanelOn;
  engine::Ref<UIDeleteGDPR> DeletePanel;

  // Hides, in this order, the initial, warning, last, settings-on, settings-off and delete
  // screens; the support banner stays as it is.
  void DeactivateAllScreens();
  void ActivateInitialScreen();
  // The same as ActivateInitialScreen.
  void ActivateFirstConsentScreen();
  void ActivateWarningScreen(bool adConsent, bool analyticsConsent, bool isForFirstConsent);
  void ActivateLastScreen(bool adConsent, bool analyticsConsent);
  // The settings panel for the consent manager's result: "on" when it has one with ads consent,
  // "off" otherwise (also before any result).
  void ActivateSettingsPanel();
  void ActivateDeleteScreen();
  void ActivateSupportBanner();
  // Hides every screen and shows none.
  void ActivateLearnMoreScreen();
  // These have no effect.
  void ActivateConsentScreen() {}
  void ActivatePartnersPanel(bool) {}
  void ActivatePopup(const std::string&) {}
  void ShowPopup(const std::string&) {}
  void ActivateAccessModifyScreen(bool) {}

  engine::ui::Canvas* Canvas() const { return _canvas.Get(); }

protected:
  void Awake() override;
  // Binds the canvas to the scene's main camera.
  void OnEnable() override;
  void OnDestroy() override { ReleaseInstance(); }

private:
  engine::Ref<engine::ui::Canvas> _canvas;
};

} // namespace vela
