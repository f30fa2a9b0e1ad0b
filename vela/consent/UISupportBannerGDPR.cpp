/*
 * Shows the support banner's text and lets either button hide it, the privacy button going on to
 * the settings panel.
 */
#include "vela/consent/UISupportBannerGDPR.h"

#include "engine/core/Object.h"
#include "vela/consent/GDPRUI.h"

namespace vela
{

void UISupportBannerGDPR::Wire()
{
  OnClick(PrivacyButton, [this] { OnPrivacyButtonClicked(); });
  OnClick(CloseButton, [this] { OnCloseButtonClicked(); });
}

void UISupportBannerGDPR::OnStart()
{
  // Without localization the label keeps the text it has; with an empty banner_desc it gets the
  // default.
  const std::optional<GDPRLocalization> texts = ReadGDPRLocalization("Start");
  if (texts)
    SetLabel(Text, texts->banner_desc.empty() ? kDefaultText : texts->banner_desc);
}

void UISupportBannerGDPR::OnPrivacyButtonClicked()
{
  object().SetActive(false);
  if (GDPRUI* dialog = Dialog())
    dialog->ActivateSettingsPanel();
}

void UISupportBannerGDPR::OnCloseButtonClicked()
{
  object().SetActive(false);
}

} // namespace vela
