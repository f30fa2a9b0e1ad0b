#include "vela/consent/GDPR.h"

#include "engine/core/Scene.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/consent/GDPRUI.h"
#include "vela/core/ConsentEvents.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"
#include "vela/http/RequestRunner.h"

namespace vela
{

void GDPR::Fill(BaseRequest& request, const std::string& advertisingId) const
{
  request.UserAdvertisingId = advertisingId;
  request.BundleId = scene().application().bundleId;
  request.Locale = Device::Current().locale;
  request.AppVersion = scene().application().version;
  request.SdkVersion = Version::Number;
  request.DeviceId = Device::Current().deviceId;
  request.OrvoId = VelaSettings::Current().OrvoGameId;
}

void GDPR::Start(const std::string& advertisingId, Completion onComplete)
{
  // A second caller's `onComplete` is dropped without being called.
  if (_started)
  {
    Log::Instance().Warn("The consent check already ran in this run", "Start");
    return;
  }
  _started = true;
  // Stored before the query, because Complete runs right below when there is no request runner.
  _completeAction = std::move(onComplete);

  BaseRequest request;
  Fill(request, advertisingId);

  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
  {
    _queryFailed = true;
    Complete({false, true});
    return;
  }
  engine::Ref<GDPR> self(this);
  runner->Post<BaseRequest, GetConsentResponse>(
      RequestType::GDPRGetConsent, request, false,
      [self](const GetConsentResponse* answer)
      {
        if (GDPR* gdpr = self.Get(); gdpr && answer)
          gdpr->OnAnswer(*answer);
      },
      [self](const RequestError&)
      {
        if (GDPR* gdpr = self.Get())
        {
          gdpr->_queryFailed = true;
          gdpr->Complete({false, true});
        }
      });
}

void GDPR::OnAnswer(const GetConsentResponse& answer)
{
  // Tested before NeedsConsent, so a user who has already chosen is not asked again even where
  // consent is required.
  if (answer.HasConsent)
  {
    if (!answer.AdsConsent)
      if (GDPRUI* dialog = GDPRUI::Instance())
        dialog->ActivateSupportBanner();
    Complete({answer.NeedsConsent, answer.AdsConsent});
    return;
  }
  if (!answer.NeedsConsent)
  {
    Complete({false, true});
    return;
  }
  PreferenceStorage::Instance().SetString(Constants::GDPRPrefKey,
                                          engine::Json::ToJson(answer.Text));
  GDPRUI* dialog = GDPRUI::Instance();
  if (!dialog)
  {
    // A build without the dialog's canvas cannot ask: ads start non-personalised, and the next
    // start asks again.
    Log::Instance().Error("Consent is needed, but there is no consent dialog to ask with: ads "
                          "start non-personalised",
                          "GetConsent");
    Complete({true, false});
    return;
  }
  // Complete is not called on this path: the start-up chain waits until the user's choice reaches
  // GiveConsent.
  dialog->ActivateInitialScreen();
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
    analytics->LogGenericEvent("gdpr_consent_screen_show");
}

void GDPR::Complete(vela::SessionConsentResult result)
{
  // Written before the early return, so a later choice still replaces the stored result.
  _sessionConsentResult = result;
  if (_complete)
    return;
  // Set before the callback runs, so a GiveConsent made from inside it counts as a later choice
  // and cannot fire it again.
  _complete = true;
  if (auto done = std::move(_completeAction))
  {
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    _completeAction = nullptr;
    done(result);
  }
}

void GDPR::GiveConsent(bool adsConsent)
{
  // A later choice (the privacy settings) also reaches the ads already running: a player who
  // withdraws consent gets no more personalised ads in this run.
  const bool later = _complete;
  Complete({true, adsConsent});
  if (later)
    ConsentEvents::AdsConsentChanged.Invoke(adsConsent);

  SetConsentRequest request;
  const VelaAnalytics* analytics = VelaAnalytics::Instance();
  const UserData* user = analytics ? analytics->GetUserData() : nullptr;
  Fill(request, user ? user->AdvertisingIdentifier : std::string());
  request.AdsConsent = adsConsent;
  if (RequestRunner* runner = RequestRunner::Instance())
  {
    engine::Ref<GDPR> self(this);
    runner->Post<SetConsentRequest, SetConsentResponse>(
        RequestType::GDPRSetConsent, request, false,
        [self](const SetConsentResponse* answer)
        {
          if (GDPR* gdpr = self.Get())
            gdpr->OnSetConsentSuccess(answer);
        },
        [self](const RequestError& error)
        {
          if (GDPR* gdpr = self.Get())
            gdpr->OnSetConsentError(error);
        });
  }
  else
    OnSetConsentError(RequestError{});

  if (VelaAnalytics* front = VelaAnalytics::Instance())
    front->LogGDPRGaveConsent(adsConsent);
}

void GDPR::OnSetConsentSuccess(const SetConsentResponse*)
{
  Log::Instance().Debug("GDPRSetConsent success", "OnSetConsentSuccess");
}

void GDPR::OnSetConsentError(const RequestError&)
{
  Log::Instance().Debug("GDPRSetConsent failed", "OnSetConsentError");
}

} // namespace vela
