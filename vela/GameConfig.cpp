/*
 * Fetches the game's configuration and hands it to a single completion. A missing runner, a null
 * answer or an error all end in GetGameConfigResponse::Defaults(), so the completion is given a
 * configuration and never an error. Start stores the completion before anything else, since its
 * early exit and both callbacks go through Finish, which uses it up.
 */
#include "vela/GameConfig.h"

#include "engine/core/Scene.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"
#include "vela/http/RequestRunner.h"

namespace vela
{

GetGameConfigRequest GameConfig::MakeRequest(const std::string& userAdvertisingId) const
{
  GetGameConfigRequest request;
  request.UserAdvertisingId = userAdvertisingId;
  request.BundleId = scene().application().bundleId;
  // An empty locale is replaced, so the request never carries a blank one.
  request.Locale = Device::Current().locale.empty() ? "unknown" : Device::Current().locale;
  request.AppVersion = scene().application().version;
  request.SdkVersion = Version::Number;
  request.DeviceId = Device::Current().deviceId;
  request.OrvoId = VelaSettings::Current().OrvoGameId;
  return request;
}

void GameConfig::Start(const std::string& userAdvertisingId, Completion onComplete)
{
  _onComplete = std::move(onComplete);
  RequestRunner* runner = RequestRunner::Instance();
  // On this path the completion runs before Start returns.
  if (!runner)
  {
    Finish(GetGameConfigResponse::Defaults());
    return;
  }
  // Both callbacks hold this reference and test Get() first; when it yields null, the completion
  // is not called.
  engine::Ref<GameConfig> self(this);
  runner->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, MakeRequest(userAdvertisingId), false,
      [self](const GetGameConfigResponse* answer)
      {
        if (GameConfig* config = self.Get())
          config->Finish(answer ? *answer : GetGameConfigResponse::Defaults());
      },
      [self](const RequestError& error)
      {
        if (GameConfig* config = self.Get())
        {
          Log::Instance().Debug(std::string("Game configuration failed (") +
                                    SDKErrorName(error.SDKError) + "): using the defaults",
                                "GetGameConfig");
          config->Finish(GetGameConfigResponse::Defaults());
        }
      });
}

void GameConfig::Finish(const GetGameConfigResponse& config)
{
  // Cleared before the call, on success and failure alike, so it can never run twice.
  if (auto done = std::move(_onComplete))
  {
    // A move need not leave its source empty. Clearing it before the call also keeps a completion
    // stored by a new Start inside done.
    _onComplete = nullptr;
    done(config);
  }
}

} // namespace vela
