/*
 * Turns two toggles into either a given consent or a detour through the warning screen, reading
 * the toggles only when save is tapped.
 */
#include "vela/consent/UIFirstConsentGDPR.h"

#include "engine/core/Object.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIToggleButton.h"

namespace vela
{
namespace
{
// A toggle that is not set counts as off, so it leads to the warning instead of giving consent.
bool IsOn(const engine::Ref<UIToggleButton>& toggle)
{
  const UIToggleButton* t = toggle.Get();
  return t && t->State;
}

void Flip(const engine::Ref<UIToggleButton>& toggle)
{
  if (UIToggleButton* t = toggle.Get())
    t->Toggle();
}
} // namespace

void UIFirstConsentGDPR::Wire()
{
  OnClick(AdvertisingRowButton, [this] { Flip(AdvertisingToggle); });
  OnClick(AnalyticsRowButton, [this] { Flip(AnalyticsToggle); });
  OnClick(SaveButton, [this] { OnSaveButtonClicked(); });
  OnClick(BackButton, [this] { OnBackButtonClicked(); });
}

void UIFirstConsentGDPR::OnSaveButtonClicked()
{
  const bool advertising = IsOn(AdvertisingToggle);
  const bool analytics = IsOn(AnalyticsToggle);
  if (advertising && analytics)
  {
    object().SetActive(false);
    if (GDPR* gdpr = GDPR::Instance())
      gdpr->GiveConsent(true);
    return;
  }
  // At least one toggle is off here. With advertising on and analytics off the warning receives
  // (true, false, true), and no consent is given yet.
  if (GDPRUI* dialog = Dialog())
    dialog->ActivateWarningScreen(advertising, analytics, true);
}

void UIFirstConsentGDPR::OnBackButtonClicked()
{
  if (GDPRUI* dialog = Dialog())
    dialog->DeactivateAllScreens();
}

} // namespace vela
