#include "vela/consent/GDPR.h"

#include "engine/core/Scene.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"
#include "vela/http/RequestRunner.h"

namespace vela
{

void GDPR::Start(const std::string& advertisingId, Completion onComplete)
{
  if (_started)
  {
    Log::Instance().Warn("The consent check already ran in this run", "Start");
    return;
  }
  _started = true;
  _onComplete = std::move(onComplete);

  BaseRequest request;
  request.UserAdvertisingId = advertisingId;
  request.BundleId = scene().application().bundleId;
  request.Locale = Device::Current().locale;
  request.AppVersion = scene().application().version;
  request.SdkVersion = Version::Number;
  request.DeviceId = Device::Current().deviceId;
  request.OrvoId = VelaSettings::Current().OrvoGameId;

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
  if (answer.HasConsent)
  {
    if (!answer.AdsConsent)
      Log::Instance().Debug("Ads consent was refused: the support banner belongs to the consent "
                            "dialog, which this build does not have yet",
                            "GetConsent");
    Complete({answer.NeedsConsent, answer.AdsConsent});
    return;
  }
  if (answer.NeedsConsent)
  {
    PreferenceStorage::Instance().SetString(Constants::GDPRPrefKey,
                                            engine::Json::ToJson(answer.Text));
    Log::Instance().Warn("Consent is needed, but this build has no consent dialog yet: ads start "
                         "non-personalised",
                         "GetConsent");
    Complete({true, false});
    return;
  }
  Complete({false, true});
}

void GDPR::Complete(SessionConsentResult result)
{
  if (_complete)
    return;
  _complete = true;
  _result = result;
  if (auto done = std::move(_onComplete))
  {
    _onComplete = nullptr;
    done(result);
  }
}

} // namespace vela
