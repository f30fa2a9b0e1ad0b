/*
 * Switches the consent dialog between its screens by activating and deactivating their objects.
 * Each Activate method for a screen first hides the others, then passes on any choice made so far,
 * and shows its screen last. The support banner is outside this cycle. The canvas is found in
 * Awake and given a projector over the scene's main camera in OnEnable.
 */
#include "vela/consent/GDPRUI.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenProjector.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/UIDeleteGDPR.h"
#include "vela/consent/UIDidNotSharePanelGDPR.h"
#include "vela/consent/UIInitialGDPR.h"
#include "vela/consent/UISettingsPanelGDPR.h"
#include "vela/consent/UISettingsPanelGDPROn.h"
#include "vela/consent/UISupportBannerGDPR.h"
#include "vela/consent/UIWarningGDPR.h"

#include <memory>

namespace vela
{
namespace
{
// A scene camera as the canvas's UI camera; reads as an identity mapping once the camera is gone.
class CameraProjector final : public engine::ui::ScreenProjector
{
public:
  explicit CameraProjector(engine::Camera& camera) : _camera(&camera) {}
  engine::Vec3 WorldToScreenPoint(const engine::Vec3& world) const override
  {
    const engine::Camera* camera = _camera.Get();
    return camera ? camera->WorldToScreenPoint(world) : world;
  }
  engine::Vec3 ScreenToWorldPoint(const engine::Vec3& screen) const override
  {
    const engine::Camera* camera = _camera.Get();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
  }

private:
  // The canvas shares ownership of the projector, which may outlast the camera, so the camera is
  // looked up through this reference on each call.
  engine::Ref<engine::Camera> _camera;
};

template <class Screen> void Show(const engine::Ref<Screen>& screen, bool shown)
{
  if (Screen* s = screen.Get())
    s->object().SetActive(shown);
}
} // namespace

void GDPRUI::Awake()
{
  // When the claim fails, _canvas stays null and OnEnable leaves the canvas camera alone.
  if (!ClaimInstance())
    return;
  _canvas = GetComponent<engine::ui::Canvas>();
}

void GDPRUI::OnEnable()
{
  engine::ui::Canvas* canvas = _canvas.Get();
  // The main camera is looked up only here, so a different one chosen later is not picked up until
  // the dialog is enabled again.
  if (engine::Camera* camera = engine::Camera::main(scene()); canvas && camera)
    canvas->SetUICamera(std::make_shared<CameraProjector>(*camera));
}

void GDPRUI::DeactivateAllScreens()
{
  Show(InitialScreen, false);
  Show(WarningScreen, false);
  Show(LastScreen, false);
  Show(SettingsPanelOn, false);
  Show(SettingsPanelOff, false);
  Show(DeletePanel, false);
}

void GDPRUI::ActivateInitialScreen()
{
  DeactivateAllScreens();
  Show(InitialScreen, true);
}

void GDPRUI::ActivateFirstConsentScreen()
{
  ActivateInitialScreen();
}

void GDPRUI::ActivateWarningScreen(bool adConsent, bool analyticsConsent, bool isForFirstConsent)
{
  DeactivateAllScreens();
  // The choice is copied before the screen is shown, because activating it the first time runs its
  // Awake and OnStart at once, and they could otherwise see the previous values.
  if (UIWarningGDPR* warning = WarningScreen.Get())
  {
    warning->AdConsentGiven = adConsent;
    warning->AnalyticConsentGiven = analyticsConsent;
    warning->IsForFirstConsent = isForFirstConsent;
  }
  Show(WarningScreen, true);
}

void GDPRUI::ActivateLastScreen(bool adConsent, bool analyticsConsent)
{
  DeactivateAllScreens();
  if (UIDidNotSharePanelGDPR* last = LastScreen.Get())
  {
    last->AdConsentGiven = adConsent;
    last->AnalyticConsentGiven = analyticsConsent;
  }
  Show(LastScreen, true);
}

void GDPRUI::ActivateSettingsPanel()
{
  DeactivateAllScreens();
  const GDPR* gdpr = GDPR::Registered();
  // Evaluated on every call, so returning from another screen shows the panel for the current
  // session result. With no manager, no result or ads refused, adsOn is false.
  const bool adsOn =
      gdpr && gdpr->SessionConsentResult() && gdpr->SessionConsentResult()->AdsConsent;
  if (adsOn)
    Show(SettingsPanelOn, true);
  else
    Show(SettingsPanelOff, true);
}

void GDPRUI::ActivateDeleteScreen()
{
  DeactivateAllScreens();
  Show(DeletePanel, true);
}

void GDPRUI::ActivateSupportBanner()
{
  // The other screens are not hidden first, so the banner can appear while one of them is open.
  Show(SupportBanner, true);
}

void GDPRUI::ActivateLearnMoreScreen()
{
  DeactivateAllScreens();
}

} // namespace vela
