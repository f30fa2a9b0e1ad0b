/*
 * Runs the SDK's start-up chain from device facts to ads. Awake sets the log level and publishes
 * the device facts, then asks for the advertising id at once or lets a routine wait for the
 * network. The id starts consent, remote configuration and analytics side by side, and their
 * answers return in no fixed order through callbacks that check a weak reference before touching
 * the core. Consent leads to ads; the configuration leads to the log level, the event queue and
 * cross promotion. _advertisingId must be set before those branches start, since cross promotion
 * reads it later.
 */
#include "vela/Vela.h"

#include "engine/core/Scene.h"
#include "platform/attribution/Attribution.h"
#include "platform/device/NativeDevice.h"
#include "vela/GameConfig.h"
#include "vela/ads/VelaAds.h"
#include "vela/analytics/EventQueue.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRCanvas.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Ids.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/SocialInitializer.h"
#include "vela/core/VelaRuntime.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"
#include "vela/crosspromo/CrossPromotionPanel.h"
#include "vela/crosspromo/VelaCrossPromo.h"
#include "vela/http/IdentityMessages.h"
#include "vela/http/RequestRunner.h"

namespace vela
{

void Vela::AutoInitialize(engine::Scene& scene)
{
  VelaRuntime::Attach(scene);
  Vela::Instance();
  BuildGDPRCanvas(scene);
}

// The cast happens after the range check, so the result is a real enumerator: 7 becomes 3 and -2
// becomes 0. The bounds come from Error and Debug, while the "0..3" in the warning is plain text,
// so a new level at either end needs both changed.
LogLevel Vela::ClampLogLevel(int level, const char* source)
{
  const int lowest = static_cast<int>(LogLevel::Error);
  const int highest = static_cast<int>(LogLevel::Debug);
  if (level >= lowest && level <= highest)
    return static_cast<LogLevel>(level);
  const int clamped = level < lowest ? lowest : highest;
  Log::Instance().Warn(std::string("Log level ") + std::to_string(level) + " from " + source +
                           " is not one of 0..3; using " + std::to_string(clamped),
                       "SetLogLevel");
  return static_cast<LogLevel>(clamped);
}

void Vela::Awake()
{
  AutoSingletonComponent::Awake();
  // An instance that is not the registered one stops here, before it can subscribe to pauses or
  // start a second chain.
  if (!IsRegisteredInstance())
    return;
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  Log& log = Log::Instance();
  // Set the settings' level first, so a warning about a stored level is not filtered away.
  log.SetLogLevel(
      ClampLogLevel(static_cast<int>(VelaSettings::Current().LogLevel), "the settings"));
  // This is the level OnGetGameConfig saved in an earlier run. It overrides the settings from the
  // start, well before this run's configuration arrives.
  if (prefs.HasKey(Constants::ConfigLogLevel))
    log.SetLogLevel(
        ClampLogLevel(prefs.GetInt(Constants::ConfigLogLevel), "\"Vela.Config.LogLevel\""));
  log.Info(std::string("Initializing Vela SDK v") + Version::Number, "Awake");

  auto& device = scene().System<platform::NativeDevice>();
  DeviceFacts facts = Device::Current();
  const platform::DeviceSimulation& sim = device.simulation();
  // An empty simulated field keeps the detected value: with sim.model "" the model from
  // Device::Current() stays. The mobile flag and the reachability below have no such fallback and
  // are always overwritten.
  auto take = [](std::string& target, const std::string& value)
  {
    if (!value.empty())
      target = value;
  };
  take(facts.model, sim.model);
  take(facts.operatingSystem, sim.operatingSystem);
  take(facts.deviceId, sim.deviceId);
  take(facts.language, sim.language);
  take(facts.locale, sim.locale);
  take(facts.carrier, sim.carrier);
  facts.isMobile = true;
  facts.reachability =
      sim.reachable ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
  // Published before the analytics and the event queue are created, so what they read through
  // Device already includes the simulated values.
  Device::Use(facts);

  // The handler looks both singletons up at each pause instead of holding pointers, so one that is
  // not there is simply skipped.
  _pauseConnection = device.OnApplicationPause.Subscribe(
      [](bool paused)
      {
        if (VelaAnalytics* analytics = VelaAnalytics::Registered())
          analytics->OnApplicationPause(paused);
        if (SocialInitializer* social = SocialInitializer::Registered())
          social->OnApplicationPause(paused);
      });

  // The analytics front starts itself (a later session counts at once).
  VelaAnalytics::Instance();
  EventQueue::Instance();

  if (NetworkReachable())
    RequestAdvertisingIdentifier();
  else
  {
    _state = StartupState::WaitingForNetwork;
    StartRoutine(CheckInternetConnection());
  }
  // Attribution and the social SDKs wait for neither the network nor the advertising id; they
  // start here even while the routine above is still polling.
  InitAttribution();
  if (SocialInitializer* social = SocialInitializer::Instance())
    social->Init();
}

// Asks the platform device directly. The copy in Device is refreshed from this answer by Update,
// so it can be a frame behind.
bool Vela::NetworkReachable() const
{
  return scene().System<platform::NativeDevice>().IsReachable();
}

void Vela::Update()
{
  // The rest of the SDK (the event queue's retries) reads the network state through Device.
  Device::SetReachability(NetworkReachable() ? NetworkReachability::ViaLocalAreaNetwork
                                             : NetworkReachability::NotReachable);
}

// The first check has no wait before it; after that there is one per second of real time, so a
// paused game clock does not stall start-up. There is no limit on attempts: the routine ends when
// the network is there.
engine::Routine Vela::CheckInternetConnection()
{
  Log& log = Log::Instance();
  log.Info("Checking internet connection...", "CheckInternetConnection");
  while (true)
  {
    if (NetworkReachable())
    {
      log.Info("Connected to the internet!", "CheckInternetConnection");
      // Called by hand so that Device already reports the network as reachable when the id request
      // starts the next steps, without waiting for the next frame's Update.
      Update();
      RequestAdvertisingIdentifier();
      co_return;
    }
    log.Warn("Not connected...", "CheckInternetConnection");
    co_await engine::WaitForSecondsRealtime{1.0f};
  }
}

void Vela::RequestAdvertisingIdentifier()
{
  _state = StartupState::AdvertisingIdRequested;
  Log::Instance().Debug("Requesting Advertising ID...", "RequestAdvertisingIdentifier");
  // The platform may answer after the core is gone, so the callback holds a reference it can test
  // rather than a bare this.
  engine::Ref<Vela> self(this);
  const bool asked = scene().System<platform::NativeDevice>().RequestAdvertisingIdentifierAsync(
      [self](const std::string& id, bool trackingEnabled, const std::string&)
      {
        Vela* vela = self.Get();
        if (!vela)
          return;
        Log::Instance().Info("Advertising ID Callback " + id +
                                 " LAT: " + Log::ToText(trackingEnabled),
                             "RequestAdvertisingIdentifier");
        // With tracking off the platform's id is dropped and kZeroGuid goes down the chain
        // instead, so consent, configuration and analytics still start.
        vela->OnGetAdvertisingIdentifier(trackingEnabled ? id : kZeroGuid);
      });
  // The platform did not take the request, so the chain continues from here with a new GUID
  // instead of waiting for the callback.
  if (!asked)
    OnGetAdvertisingIdentifier(NewGuid());
}

void Vela::OnGetAdvertisingIdentifier(const std::string& id)
{
  _state = StartupState::IdKnown;
  // Stored before the configuration is requested: StartCrossPromotion passes this member on, not
  // the id of the callback.
  _advertisingId = id;
  // The analytics get the id before InitAnalytics can lead to DelayedInit.
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
    analytics->SetAdvertisingIdentifier(id);
  engine::Ref<Vela> self(this);
  // Consent and configuration do not wait for each other, so neither handler may assume the
  // other's result is already stored.
  if (GDPR* gdpr = GDPR::Instance())
    gdpr->Start(id,
                [self](const SessionConsentResult& result)
                {
                  if (Vela* vela = self.Get())
                    vela->OnGDPRFlowComplete(result);
                });
  if (GameConfig* config = GameConfig::Instance())
    config->Start(id,
                  [self](const GetGameConfigResponse& answer)
                  {
                    if (Vela* vela = self.Get())
                      vela->OnGetGameConfig(answer);
                  });
  InitAnalytics();
}

// Looks up the user's location when no city is known yet. Once a lookup is called for, DelayedInit
// follows on every path where the analytics still exist: no runner, an answer, an empty answer or
// an error. A failed lookup therefore costs the location, not the analytics.
void Vela::InitAnalytics()
{
  VelaAnalytics* analytics = VelaAnalytics::Instance();
  if (!analytics)
    return;
  const UserData* user = analytics->GetUserData();
  if (user && user->Location.City)
    return;
  Log::Instance().Debug("Requesting Geo Location data", "InitAnalytics");
  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
  {
    analytics->DelayedInit();
    return;
  }
  engine::Ref<VelaAnalytics> front(analytics);
  runner->Get<GetLocationResponse>(
      RequestType::IdentityGeoLocation,
      [front](const GetLocationResponse* answer)
      {
        VelaAnalytics* a = front.Get();
        if (!a)
          return;
        // A null answer leaves the location as it was and still goes on to DelayedInit.
        if (answer)
          a->SetGeoLocation(
              GeoLocation{answer->Continent, answer->Country, answer->Region, answer->City});
        a->DelayedInit();
      },
      [front](const RequestError&)
      {
        if (VelaAnalytics* a = front.Get())
          a->DelayedInit();
      });
}

void Vela::OnGDPRFlowComplete(const SessionConsentResult& result)
{
  // The state moves on even when InitAds then declines for a VIP user, so ConsentComplete does not
  // mean that ads are running.
  _state = StartupState::ConsentComplete;
  _consent = result;
  Log::Instance().Info("GDPR Completed. Needs Consent: " + Log::ToText(result.NeedsConsent) +
                           " Ads Consent: " + Log::ToText(result.AdsConsent),
                       "OnGDPRFlowComplete");
  InitAds(result);
}

void Vela::InitAds(const SessionConsentResult& result)
{
  const VelaSettings& settings = VelaSettings::Current();
  if (IsVIPUser())
  {
    Log::Instance().Warn("Not initializing Ads because user is set VIP", "InitAds");
    return;
  }
  // A failed consent query says nothing about this user: this run's ads stay non-personalised,
  // the next start's query decides again.
  const GDPR* gdpr = GDPR::Registered();
  const bool queryFailed = gdpr && gdpr->QueryFailed();
  if (queryFailed)
    Log::Instance().Info("The consent query failed: ads start non-personalised", "InitAds");
  // Needed but refused consent gives true. Where consent is not needed, AdsConsent is ignored, so
  // false/false gives false. A failed query turns either case into true. Without a registered GDPR
  // object, queryFailed is false and the result alone decides.
  const bool nonPersonalised = (result.NeedsConsent && !result.AdsConsent) || queryFailed;
  if (VelaAds* ads = VelaAds::Instance())
    ads->Init(settings.AndroidBannerAdUnitId, settings.AndroidInterstitialAdUnitId,
              settings.AndroidRewardedVideoAdUnitId, result, nonPersonalised);
}

// Also runs with the default values when the request failed, so nothing here may assume that the
// service answered.
void Vela::OnGetGameConfig(const GetGameConfigResponse& config)
{
  _config = config;
  Log& log = Log::Instance();
  const char* tag = "OnGetGameConfig";
  log.Debug("Got GameConfig Data:", tag);
  log.Debug("ForceLogLevel: " + Log::ToText(config.ForceLogLevel), tag);
  log.Debug("LogLevel: " + std::to_string(config.LogLevel), tag);
  log.Debug("UseCrossPromotion: " + Log::ToText(config.UseCrossPromotion), tag);
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  // The clamped level is stored, not the raw one: a remote 9 is saved as 3, and the next Awake
  // reads it without a second warning. Without the force flag the saved level is deleted, which
  // takes effect at the next start; the level already set stays for this run.
  if (config.ForceLogLevel)
  {
    const LogLevel level = ClampLogLevel(config.LogLevel, "the game configuration");
    log.SetLogLevel(level);
    prefs.SetInt(Constants::ConfigLogLevel, static_cast<int>(level));
  }
  else if (prefs.HasKey(Constants::ConfigLogLevel))
    prefs.Delete(Constants::ConfigLogLevel);
  if (EventQueue* queue = EventQueue::Instance())
  {
    queue->SetBatchWindow(config.BatchWindow);
    queue->SetBatchSize(config.BatchSize);
  }
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
    analytics->EngagementTrackerSeconds = config.EngagementTrackerSeconds;
  StartCrossPromotion(config);
}

// Relies on _advertisingId being set, which holds because the configuration is requested after the
// id is stored.
void Vela::StartCrossPromotion(const GetGameConfigResponse& config)
{
  // Both switches, and a panel in the scene to play the video in.
  if (!VelaSettings::Current().UseCrossPromotion || !config.UseCrossPromotion ||
      !CrossPromotionPanel::Registered())
    return;
  if (VelaCrossPromo* promo = VelaCrossPromo::Instance())
    promo->Init(_advertisingId);
}

void Vela::InitAttribution()
{
  const VelaSettings& settings = VelaSettings::Current();
  // An empty app token turns attribution off for the run.
  if (settings.AttributionAppToken.empty())
    return;
  Log& log = Log::Instance();
  // Read once, after Awake has applied the settings and any stored level. A level forced later by
  // the game configuration does not reach the attribution SDK in this run.
  const bool debug = log.GetLogLevel() == LogLevel::Debug;
  platform::AttributionConfig config;
  config.appToken = settings.AttributionAppToken;
  config.production = settings.AttributionEnvironment == AttributionEnvironment::Production;
  config.logLevel = debug ? "debug" : "error";
  config.launchDeferredDeepLink = true;
  config.eventBuffering = false;
  config.sendInBackground = false;
  config.onAttributionChanged = [](const platform::AttributionInfo& a)
  {
    Log::Instance().Debug("Attribution changed: " + a.network, "InitAttribution");
    if (VelaAnalytics* analytics = VelaAnalytics::Registered())
      analytics->UserAttribution =
          AttributionRecord{a.adId,     a.network,    a.adGroup,     a.campaign,
                            a.creative, a.clickLabel, a.trackerName, a.trackerToken};
  };
  // Builds one logging callback per kind of report. The label is captured as a pointer, so it must
  // outlive the SDK's callbacks, as the string literals below do.
  auto report = [](const char* what)
  {
    return [what](const platform::AttributionReport& r)
    {
      Log::Instance().Debug(std::string(what) + ": " +
                                (r.message.empty() ? "NULL RESPONSE" : r.message),
                            "InitAttribution");
    };
  };
  config.onSessionTracked = report("Session tracked");
  config.onSessionFailed = report("Session failed");
  config.onEventTracked = report("Event tracked");
  config.onEventFailed = report("Event failed");
  auto& attribution = scene().System<platform::Attribution>();
  // The callbacks are all in place before Start, so a report sent during start-up is not lost. The
  // config is moved from and must not be used after this line.
  attribution.Configure(std::move(config));
  attribution.Start();
  log.Info("Attribution SDK started", "InitAttribution");
}

void Vela::SetVIPUser()
{
  if (IsVIPUser())
  {
    Log::Instance().Warn("User is already VIP!", "SetVIPUser");
    return;
  }
  // Stored at once, so a crash right after the purchase still keeps the user VIP.
  PreferenceStorage::Instance().SetInt(kVIPUserKey, 1);
  // Takes down what is already running; if the ads never started there is nothing to do. From the
  // next start on, InitAds sees the stored flag and creates no ads.
  if (VelaAds* ads = VelaAds::Registered())
  {
    ads->DestroyIntersitital();
    ads->DestroyBanner();
  }
}

// A missing key reads as 0, so a new user is not VIP; a stored value other than 1 does not count
// either.
bool Vela::IsVIPUser() const
{
  return PreferenceStorage::Instance().GetInt(kVIPUserKey, 0) == 1;
}

} // namespace vela
