/*
 * Takes ads from start-up to impression reports. Init stores the unit names and the consent,
 * subscribes to the mediation SDK and starts it; OnSdkInitialized then passes on the consent, and
 * RequestAds creates the units. Until _initComplete is set, ShowBanner and HideBanner only record
 * what is wanted, and RequestAds carries it out. A closed interstitial or rewarded ad reports to
 * _adConditions, which decides whether the next interstitial may run. Impressions arrive on their
 * own event and go to attribution first, then to analytics.
 */
#include "vela/ads/VelaAds.h"

#include "engine/core/Scene.h"
#include "platform/attribution/Attribution.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/ConsentEvents.h"
#include "vela/core/Log.h"
#include "vela/core/VelaSettings.h"

namespace vela
{
namespace
{
// The mediated networks the settings may name, each with the key its id is configured under.
struct MediatedNetwork
{
  const char* name;
  const char* idKey;
};
constexpr MediatedNetwork kMediatedNetworks[] = {
    {"Kestrel", "appid"}, {"Heron", "sdk_key"}, {"Plover", "applicationKey"},
    {"Tern", "gameId"},   {"Avocet", "appId"},  {"Dunlin", "appID"},
};

// Null for a name no network has.
const char* NetworkIdKey(const std::string& network)
{
  // The match is exact, letter case included: "kestrel" finds nothing, and Init then leaves that
  // network out with a warning.
  for (const MediatedNetwork& n : kMediatedNetworks)
    if (network == n.name)
      return n.idKey;
  return nullptr;
}
} // namespace

void VelaAds::Awake()
{
  AutoSingletonComponent::Awake();
  // An instance that is not the registered one does not subscribe, so one consent change is not
  // handled by two components.
  if (IsRegisteredInstance())
    _consentConnection = ConsentEvents::AdsConsentChanged.Subscribe([this](bool adsConsent)
                                                                    { UpdateConsent(adsConsent); });
}

void VelaAds::Init(const std::string& bannerAdUnit, const std::string& interstitialAdUnit,
                   const std::string& rewardedAdUnit, const SessionConsentResult& consent,
                   bool nonPersonalised)
{
  Log& log = Log::Instance();
  log.Info("Initializing Ads with BannerUnit: " + bannerAdUnit +
               " InterstitialUnit: " + interstitialAdUnit + " RewardedUnit: " + rewardedAdUnit,
           "Init");
  // The flag is set only once a unit name and the mediation SDK are at hand, so an Init that
  // stopped earlier may be called again. After that, a further call changes neither units nor
  // consent.
  if (_initStarted)
  {
    log.Warn("Ads are already initialising", "Init");
    return;
  }
  // Kept because the units are created from these names only in RequestAds, after the SDK has
  // reported back.
  _bannerAdUnit = bannerAdUnit;
  _interstitialAdUnit = interstitialAdUnit;
  _rewardedAdUnit = rewardedAdUnit;
  _consent = consent;
  // Non-personalised ads go with no granted consent, also when the query failed and the result
  // reads "allowed".
  _consent.AdsConsent = consent.AdsConsent && !nonPersonalised;
  // Made only when absent: a repeated Init, after one that found no units, keeps the state counted
  // so far.
  if (!_adConditions)
    _adConditions.emplace(30, 30, 3, 5);
  log.Info("Initializing Ads...", "Init");

  // The first name that is set, in the order banner, interstitial, rewarded: with no banner and
  // interstitial "i1" it is "i1". It is empty only when all three are.
  const std::string startup = !bannerAdUnit.empty()         ? bannerAdUnit
                              : !interstitialAdUnit.empty() ? interstitialAdUnit
                                                            : rewardedAdUnit;
  if (startup.empty())
  {
    log.Warn("No ad units are set: ads stay off", "Init");
    return;
  }
  platform::AdMediation* mediation = Mediation();
  if (!mediation)
    return;
  _initStarted = true;
  // Both subscriptions come before Initialize, so a report raised during that very call is not
  // missed.
  _initConnection = mediation->OnSdkInitialized.Subscribe([this] { OnSdkInitialized(); });
  _impressionConnection = mediation->OnImpressionTracked.Subscribe(
      [this](const platform::ImpressionData& d) { OnImpression(d); });

  platform::MediationConfig config;
  config.startupAdUnit = startup;
  config.verboseLogging = log.GetLogLevel() == LogLevel::Debug;
  if (nonPersonalised)
    config.extras["npa"] = "1";
  // Each id is filed under the key its network expects: Heron with id "abc" becomes
  // networks["Heron"] = {"sdk_key": "abc"}. A network with an empty id is skipped without a
  // warning.
  for (const auto& [network, id] : VelaSettings::Current().MediatedNetworkIds)
  {
    if (id.empty())
      continue;
    if (const char* key = NetworkIdKey(network))
      config.networks[network] = {{key, id}};
    else
      log.Warn("Unknown mediated network \"" + network +
                   "\" in the settings' MediatedNetworkIds: left out",
               "Init");
  }
  // The social SDK's audience network needs no configuration of its own.
  config.networks["SocialAudienceNetwork"] = {};
  mediation->Initialize(std::move(config));
}

void VelaAds::OnSdkInitialized()
{
  Log::Instance().Info("Ads initialized", "Init");
  // The start-up steps must run once: a second report would replace the units and raise
  // AdsRequested again.
  _initConnection.Disconnect();
  // Consent goes to the SDK before RequestAds creates units that may load. It is the latest value,
  // as UpdateConsent may have changed it since Init.
  SetConsent(_consent.AdsConsent);
  // Must be set before RequestAds: ShowBanner would otherwise store the waiting banner request
  // again instead of showing it.
  _initComplete = true;
  if (engine::Scene* scene = VelaRuntime::CurrentScene())
  {
    // Copied before ads are requested, so that events created from then on carry the attribution.
    // Without a scene, a known attribution or the analytics front, this step is left out and ads
    // start all the same.
    auto& attribution = scene->System<platform::Attribution>();
    if (const auto& a = attribution.CurrentAttribution())
      if (VelaAnalytics* analytics = VelaAnalytics::Instance())
        analytics->UserAttribution =
            AttributionRecord{a->adId,     a->network,    a->adGroup,     a->campaign,
                              a->creative, a->clickLabel, a->trackerName, a->trackerToken};
  }
  RequestAds();
}

void VelaAds::UpdateConsent(bool adsConsent)
{
  _consent.AdsConsent = adsConsent;
  if (_initComplete)
    SetConsent(adsConsent);
}

void VelaAds::SetConsent(bool granted)
{
  if (platform::AdMediation* mediation = Mediation())
    mediation->SetHasUserConsent(granted);
  Log::Instance().Info(granted ? "Granted ads consent" : "Revoked ads consent", "SetConsent");
}

void VelaAds::RequestAds()
{
  // Each call receives the very member it assigns to. That self-assignment keeps the name, and the
  // old unit is destroyed without touching it.
  UpdateBannerAdUnit(_bannerAdUnit);
  UpdateInterstitialUnit(_interstitialAdUnit);
  UpdateRewardedAdUnit(_rewardedAdUnit);
  if (_bannerShouldShow)
  {
    Log::Instance().Info("Showing banner before initialization ...", "RequestAds");
    _bannerShouldShow = false;
    ShowBanner(std::move(_bannerCallback));
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    _bannerCallback = nullptr;
  }
  AdsRequested.Invoke();
}

void VelaAds::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions)
{
  Log& log = Log::Instance();
  if (_adConditions)
    log.Debug("Trying to show interstitial... Ad conditions: " +
                  _adConditions->GetCurrentStateToString(),
              "ShowInterstitial");
  if (!_interstitialAd)
  {
    log.Info("No registered Insterstitial Unit!", "ShowInterstitial");
    return;
  }
  // ignoreConditions skips this check alone; the unit must still exist and be loaded. Before Init
  // there are no conditions, and nothing is held back here.
  if (!ignoreConditions && _adConditions && !_adConditions->AreConditionsMet())
  {
    log.Info("Interstitial conditions are not ready yet!", "ShowInterstitial");
    return;
  }
  // Checked after the conditions, so a missed opportunity is logged only for an interstitial that
  // was otherwise allowed to run.
  if (!_interstitialAd->IsLoaded())
  {
    if (VelaAnalytics* analytics = VelaAnalytics::Instance())
      analytics->LogMissedOpportunity(AdUnitType::Interstitial);
    log.Warn("Interstitial is not ready to be displayed", "ShowInterstitial");
    return;
  }
  log.Info("Showing interstitial...", "ShowInterstitial");
  // A plain pointer is enough, since the callback is stored in the unit it points to.
  InterstitialAd* unit = _interstitialAd.get();
  unit->OnComplete = [this, unit, onComplete = std::move(onComplete)]
  {
    // An ad that failed to display still completes the caller, but it was not seen.
    if (unit->WasDisplayed() && _adConditions)
      _adConditions->InterstitialDisplayed();
    // Runs after the conditions were updated, so a caller that asks for another interstitial from
    // here is judged with this one counted.
    if (onComplete)
      onComplete();
  };
  unit->Show();
}

void VelaAds::ShowRewardedVideo(std::function<void(bool)> onComplete,
                                const std::string& rewardedPlace)
{
  if (!_rewardedAd)
  {
    Log::Instance().Info("No rewarded video ad registered!", "ShowRewardedVideo");
    return;
  }
  // With a unit but no loaded ad, the caller hears false at once, and passing true logs the missed
  // opportunity.
  if (!IsRewardedLoaded(true))
  {
    if (onComplete)
      onComplete(false);
    return;
  }
  // Stored before the ad is shown because OnImpression reads it to tell where a rewarded
  // impression came from.
  _lastRewardedPlace = rewardedPlace;
  _rewardedAd->OnComplete = [this, onComplete = std::move(onComplete)](bool completed)
  {
    if (_adConditions)
      _adConditions->RewardedVideoDisplayed(completed);
    if (onComplete)
      onComplete(completed);
  };
  _rewardedAd->Show();
}

bool VelaAds::IsRewardedLoaded(bool logMissedOpportunity)
{
  // A missing unit counts as not loaded. Callers that merely poll pass false, which keeps their
  // checks out of the analytics.
  if (_rewardedAd && _rewardedAd->IsLoaded())
    return true;
  if (logMissedOpportunity)
  {
    if (VelaAnalytics* analytics = VelaAnalytics::Instance())
      analytics->LogMissedOpportunity(AdUnitType::Rewarded);
    Log::Instance().Info("Rewarded Video is not loaded yet!", "IsRewardedLoaded");
  }
  return false;
}

void VelaAds::ShowBanner(std::function<void(float)> onBannerDisplayed)
{
  // Only the last request before start-up counts: a later call replaces the callback, and
  // HideBanner withdraws the request.
  if (!_initComplete)
  {
    _bannerShouldShow = true;
    _bannerCallback = std::move(onBannerDisplayed);
    return;
  }
  if (!_bannerAd)
  {
    Log::Instance().Info("No registered banner unit!", "ShowBanner");
    return;
  }
  if (IsBannerShowing())
  {
    Log::Instance().Info("Banner is already showing!", "ShowBanner");
    return;
  }
  if (_bannerShown)
  {
    // Loading, or waiting out the back-off after a failed load: it shows once an ad loads.
    Log::Instance().Info("Banner is already requested", "ShowBanner");
    // The newest caller's callback replaces the earlier one.
    _bannerAd->OnAdShown = std::move(onBannerDisplayed);
    return;
  }
  _bannerShown = true;
  // Set before Show, so a banner that appears during that call still reaches the callback.
  _bannerAd->OnAdShown = std::move(onBannerDisplayed);
  _bannerAd->Show();
}

void VelaAds::HideBanner()
{
  if (!_initComplete)
  {
    _bannerShouldShow = false;
    _bannerCallback = nullptr;
    return;
  }
  if (!_bannerAd)
  {
    Log::Instance().Info("No registered banner unit!", "HideBanner");
    return;
  }
  // Tests the request, not the screen, so a banner that is still loading can be hidden too.
  if (!_bannerShown)
  {
    Log::Instance().Info("Banner is not showing!", "HideBanner");
    return;
  }
  _bannerShown = false;
  Log::Instance().Info("Hiding banner...", "HideBanner");
  _bannerAd->Hide();
}

void VelaAds::DestroyBanner()
{
  _bannerAd.reset();
  // Cleared with the unit; otherwise ShowBanner would take a new unit for one already requested
  // and never call Show on it.
  _bannerShown = false;
}

void VelaAds::DestroyIntersitital()
{
  _interstitialAd.reset();
}

void VelaAds::DestroyRewarded()
{
  _rewardedAd.reset();
}

void VelaAds::SetAdUnit(AdUnitType unitType, const std::string& adUnit)
{
  switch (unitType)
  {
  case AdUnitType::Interstitial:
    UpdateInterstitialUnit(adUnit);
    break;
  case AdUnitType::Banner:
    UpdateBannerAdUnit(adUnit);
    break;
  case AdUnitType::Rewarded:
    UpdateRewardedAdUnit(adUnit);
    break;
  }
}

void VelaAds::UpdateInterstitialUnit(const std::string& adUnit)
{
  // A null pointer stands for "no unit" throughout, so an empty name switches the interstitial off
  // until another name is set.
  _interstitialAd.reset();
  _interstitialAdUnit = adUnit;
  if (adUnit.empty())
  {
    Log::Instance().Info("Interstitial Ad Unit is empty!", "UpdateInterstitialUnit");
    return;
  }
  _interstitialAd = std::make_unique<InterstitialAd>(adUnit, true);
}

void VelaAds::UpdateBannerAdUnit(const std::string& adUnit)
{
  // A replaced banner starts out hidden, and after start-up ShowBanner has to be called again. A
  // request still waiting for start-up is kept.
  DestroyBanner();
  _bannerAdUnit = adUnit;
  if (adUnit.empty())
  {
    Log::Instance().Info("Banner Ad Unit is empty!", "UpdateBannerAdUnit");
    return;
  }
  _bannerAd = std::make_unique<BannerAd>(adUnit);
}

void VelaAds::UpdateRewardedAdUnit(const std::string& adUnit)
{
  _rewardedAd.reset();
  _rewardedAdUnit = adUnit;
  if (adUnit.empty())
  {
    Log::Instance().Info("Rewarded Ad Unit is empty!", "UpdateRewardedAdUnit");
    return;
  }
  _rewardedAd = std::make_unique<RewardedAd>(adUnit, true);
}

std::string VelaAds::GetAdConditionsState() const
{
  return _adConditions ? _adConditions->GetCurrentStateToString() : "OrvoAds is not initialized!";
}

void VelaAds::OnImpression(const platform::ImpressionData& data)
{
  Log& log = Log::Instance();
  if (data.json.empty())
  {
    log.Error("Impression JSON Representation is null or empty!", "OnImpression");
    return;
  }
  // Revenue is reported before the format is examined, so an impression of an unknown format still
  // counts for attribution, while analytics gets only a generic event.
  engine::Scene* scene = VelaRuntime::CurrentScene();
  if (scene)
    scene->System<platform::Attribution>().TrackAdRevenue("mediation", data.json);
  AdUnitType type;
  if (data.adFormat == "Fullscreen")
    type = AdUnitType::Interstitial;
  else if (data.adFormat == "Rewarded video" || data.adFormat == "Rewarded Video")
    type = AdUnitType::Rewarded;
  else if (data.adFormat == "Banner")
    type = AdUnitType::Banner;
  else
  {
    log.Info("Unknown impression: " + data.adFormat, "OnImpression");
    if (VelaAnalytics* analytics = VelaAnalytics::Instance())
      analytics->LogGenericEvent("unknown_impression");
    return;
  }
  log.Debug("---------------------IMPRESSION DATA------------------ " +
                std::string(AdTypeWord(type)) + " " + data.json,
            "OnImpression");
  // An impression without a revenue figure is logged as 0.0. The place is given for rewarded ads
  // only, as _lastRewardedPlace says nothing about the other formats.
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
    analytics->LogImpression(type, data.networkName, data.adUnitId,
                             data.publisherRevenue.value_or(0.0),
                             type == AdUnitType::Rewarded ? _lastRewardedPlace : "");
}

void VelaAds::OnDestroy()
{
  // Units go before the scene's systems they listen to.
  _interstitialAd.reset();
  _rewardedAd.reset();
  _bannerAd.reset();
  // The subscribed handlers capture this, so none may stay connected once the component is gone.
  _initConnection.Disconnect();
  _impressionConnection.Disconnect();
  _consentConnection.Disconnect();
}

} // namespace vela
