/*
 * Mediation events set shared availability flags, and the show methods read those flags before
 * asking the ads facade to play something. A request stays pending in a stored callback until a
 * later event closes it, so the result of a show arrives through the event handlers and not from
 * the show call. Flags and cool-down times are static and shared by the class, while the pending
 * callbacks belong to the instance. The handlers are connected only while the component is
 * enabled.
 */
#include "game/monetisation/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "vela/ads/VelaAds.h"
#include "vela/crosspromo/CrossPromotionPanel.h"
#include "vela/crosspromo/VelaCrossPromo.h"

#include <string>

using engine::Log;
using platform::AdEventArgs;
using platform::AdKind;

namespace
{
// Seconds. Start and ResetStatics both go back to this value, which undoes what adIntervalChange
// has added.
constexpr float kInterstitialCooldown = 30.0f;
}

bool AdManager::_rewardedAvailable = false;
bool AdManager::_interstitialAvailable = false;
float AdManager::_lastInterstitialTime = 0.0f;
float AdManager::interstitialCooldown = kInterstitialCooldown;
float AdManager::adIntervalChange = 0.0f;
bool AdManager::rewardedOpened = false;
engine::Event<> AdManager::OnRewardedReady;

// The return after the switch covers an integer cast to the enum that matches no enumerator.
const char* RewardedTypeName(RewardedTypes type)
{
  switch (type)
  {
  case RewardedTypes::FreeGold:
    return "FreeGold";
  case RewardedTypes::CoinMultiplier:
    return "CoinMultiplier";
  case RewardedTypes::FloorUpgrade:
    return "FloorUpgrade";
  case RewardedTypes::Gift:
    return "Gift";
  }
  return "Unknown";
}

// OnRewardedReady is left alone here, because its listeners own their connections.
void AdManager::ResetStatics()
{
  _rewardedAvailable = false;
  _interstitialAvailable = false;
  _lastInterstitialTime = 0.0f;
  interstitialCooldown = kInterstitialCooldown;
  adIntervalChange = 0.0f;
  rewardedOpened = false;
}

// Unscaled, so a game paused or slowed through the time scale doesn't stretch the cool-down.
float AdManager::RealTime() const
{
  return scene().time().unscaledTime();
}

// Only the manager that claims the instance may reset the shared state, or a duplicate would wipe
// the live one's flags. The clock starts at the present time: a manager awake at 5 s lets the
// first interstitial through at 35 s. The teardown handler captures nothing, so it doesn't depend
// on this object still existing.
void AdManager::Awake()
{
  if (ClaimInstance())
  {
    ResetStatics();
    _lastInterstitialTime = RealTime();
    scene().OnTeardown([] { ResetStatics(); });
  }
  // Also for a duplicate on its way out, as the scene's first manager does.
  if (vela::VelaAds* ads = vela::VelaAds::Instance())
    _adsRequested = ads->AdsRequested.Subscribe(
        []
        {
          // The facade is looked up again when the event fires, so no pointer from Awake has to
          // stay valid.
          if (vela::VelaAds* facade = vela::VelaAds::Registered())
            facade->ShowBanner([](float) {});
        });
}

void AdManager::Start()
{
  interstitialCooldown = kInterstitialCooldown;
}

void AdManager::OnEnable()
{
  SubscribeToMediation();
}

void AdManager::OnDisable()
{
  _mediationConnections.Clear();
}

// The banner subscription was made in Awake, outside the enable and disable pair, so it's dropped
// here.
void AdManager::OnDestroy()
{
  _mediationConnections.Clear();
  _adsRequested.Disconnect();
  ReleaseInstance();
}

// Clearing first makes a repeated call harmless. Two sets of handlers would log and signal
// everything twice.
void AdManager::SubscribeToMediation()
{
  _mediationConnections.Clear();
  platform::AdMediation& mediation = scene().System<platform::AdMediation>();
  // Every subscription made through this helper lands in the list that OnDisable clears, which
  // keeps handlers that capture this from outliving it.
  auto on = [this](engine::Event<const AdEventArgs&>& event, auto handler)
  { _mediationConnections += event.Subscribe(std::move(handler)); };

  platform::AdEvents& banner = mediation.Events(AdKind::Banner);
  on(banner.Loaded,
     [](const AdEventArgs& e)
     {
       Log::Info("OnAdLoadedEvent: " + e.adUnitId +
                 " height: " + std::to_string(static_cast<int>(e.height)));
     });
  on(banner.LoadFailed, [](const AdEventArgs& e) { Log::Info("OnAdFailedEvent: " + e.adUnitId); });
  on(banner.Clicked, [](const AdEventArgs& e) { Log::Info("OnAdClickedEvent: " + e.adUnitId); });
  on(banner.Expanded, [](const AdEventArgs& e) { Log::Info("OnAdExpandedEvent: " + e.adUnitId); });
  on(banner.Collapsed,
     [](const AdEventArgs& e) { Log::Info("OnAdCollapsedEvent: " + e.adUnitId); });

  platform::AdEvents& inter = mediation.Events(AdKind::Interstitial);
  on(inter.Loaded,
     [](const AdEventArgs& e)
     {
       _interstitialAvailable = true;
       Log::Info("OnInterstitialLoadedEvent: " + e.adUnitId);
     });
  on(inter.LoadFailed, [](const AdEventArgs&) { _interstitialAvailable = false; });
  on(inter.Displayed,
     [](const AdEventArgs&) { Log::Info("************INTERSTITIAL SUCCESS************"); });
  on(inter.Clicked,
     [](const AdEventArgs&) { Log::Info("************ INTERSTITIAL CLICKED**********"); });
  on(inter.Hidden,
     [this](const AdEventArgs&)
     {
       Log::Info("************INTERSTITIAL CLOSED************");
       // Set before the callback runs: with the 30 s cool-down, a callback that asks for another
       // interstitial is answered at once without an ad.
       _lastInterstitialTime = RealTime();
       _interstitialAvailable = false;
       FinishInterstitialRequest();
     });
  // A failed display spent the ad and closes nothing: the request ends here.
  on(inter.DisplayFailed,
     [this](const AdEventArgs& e)
     {
       Log::Info("OnInterstitialAdFailedToDisplayEvent: " + e.adUnitId + " " + e.error);
       // The last interstitial time stays as it was, so a failed display starts no new cool-down.
       _interstitialAvailable = false;
       FinishInterstitialRequest();
     });
  on(inter.Expired,
     [](const AdEventArgs& e)
     {
       _interstitialAvailable = false;
       Log::Info("OnInterstitialExpiredEvent: " + e.adUnitId);
     });

  platform::AdEvents& rewarded = mediation.Events(AdKind::Rewarded);
  on(rewarded.Loaded,
     [](const AdEventArgs&)
     {
       Log::Info("*************REWARDED VIDEO READY********** :");
       // Raised before the event, so a listener that checks isRewardedReady sees true.
       _rewardedAvailable = true;
       if (OnRewardedReady.HandlerCount() > 0)
         OnRewardedReady.Invoke();
     });
  on(rewarded.LoadFailed,
     [](const AdEventArgs& e)
     {
       _rewardedAvailable = false;
       Log::Info("************ FAILED TO LOAD REWARDED ; REASON " + e.error + " ***********");
     });
  on(rewarded.Expired,
     [](const AdEventArgs& e)
     {
       _rewardedAvailable = false;
       Log::Info("OnRewardedVideoExpiredEvent: " + e.adUnitId);
     });
  on(rewarded.Displayed,
     [](const AdEventArgs&)
     {
       _rewardedAvailable = false;
       Log::Info("*************REWARDED VIDEO ENDED**********");
     });
  on(rewarded.Clicked,
     [](const AdEventArgs&) { Log::Info("*************REWARDED VIDEO CLICKED**********"); });
  on(rewarded.DisplayFailed,
     [this](const AdEventArgs& e)
     {
       Log::Info("OnRewardedAdFailedToDisplayEvent: " + e.adUnitId + " " + e.error);
       rewardedOpened = false;
       _rewardedAvailable = false;
       // Drops the action without running it: a video that never played pays nothing.
       EndRewardRequest();
     });
  on(rewarded.RewardReceived,
     [this](const AdEventArgs&)
     {
       // A payout also holds interstitials back: one at 100 s blocks them until 130 s with the 30
       // s cool-down.
       _lastInterstitialTime = RealTime();
       isRewardedGet = true;
       if (_rewardRequestOpen)
       {
         // The action is moved out first because EndRewardRequest empties the member. Closing the
         // request before running it means a second reward event pays nothing, and a reward that
         // calls back into this class finds no open request.
         std::function<void()> reward = std::move(OnRewardedVideoWatched);
         EndRewardRequest();
         if (reward)
           reward();
       }
       _rewardedAvailable = false;
       Log::Info("*************REWARDED VIDEO REWARDED**********");
     });
  on(rewarded.Hidden,
     [this](const AdEventArgs&)
     {
       rewardedOpened = false;
       // The unit asks for its next video on the reward event, so one may already be loaded.
       const vela::VelaAds* ads = vela::VelaAds::Registered();
       _rewardedAvailable = ads && ads->GetRewarded() && ads->GetRewarded()->IsLoaded();
       isRewardedGet = false;
       // After a payout this changes nothing. If the request is still open, no reward came, and
       // the action is dropped unpaid.
       EndRewardRequest();
       Log::Info("*************REWARDED VIDEO CLOSED**********");
     });
  on(rewarded.LeavingApplication, [](const AdEventArgs& e)
     { Log::Info("OnRewardedVideoLeavingApplicationEvent: " + e.adUnitId); });

  _mediationConnections += mediation.OnConsentStatusChanged.Subscribe(
      [this](platform::ConsentStatus status, bool canCollect)
      { ConsentStatusChanged(status, canCollect); });
}

// A non-empty member marks a pending request, so it's emptied before the call. Otherwise a
// callback that calls showInterstitial would be turned away. The explicit null is needed because a
// moved-from std::function has an unspecified state.
void AdManager::FinishInterstitialRequest()
{
  std::function<void()> callback = std::move(interstitialCloseCallback);
  interstitialCloseCallback = nullptr;
  if (callback)
    callback();
}

// Ends the request without paying. Calling it with no open request is harmless, which the close
// handler relies on after a payout.
void AdManager::EndRewardRequest()
{
  _rewardRequestOpen = false;
  OnRewardedVideoWatched = nullptr;
}

// While a callback is stored, a new request is dropped and its closeCallback never runs. Past that
// check, the callback is stored first, so each early exit can finish through
// FinishInterstitialRequest.
void AdManager::showInterstitial(std::function<void()> closeCallback)
{
  if (interstitialCloseCallback)
    return;
  Log::Info("showInterstitial called");
  interstitialCloseCallback = std::move(closeCallback);
  if (RealTime() - _lastInterstitialTime < interstitialCooldown)
  {
    Log::Info("showInterstitial called but cooldown is not reached");
    FinishInterstitialRequest();
    return;
  }
  vela::VelaAds* ads = vela::VelaAds::Instance();
  if (_interstitialAvailable && ads)
  {
    Log::Info("Do SHOW ADS");
    // The gap widens with each ad asked for: with adIntervalChange 5, the cool-down goes from 30
    // to 35, then 40.
    interstitialCooldown += adIntervalChange;
    // The callback waits for the close (or the failure to display) of this ad.
    ads->ShowInterstitial([] {}, true);
    return;
  }
  FinishInterstitialRequest();
  Log::Info("*******************INTERSTITIAL NOT READY*******************");
}

// Agrees with showInterstitial at the boundary: exactly 30 s after the last ad counts as passed in
// both.
bool AdManager::canShowInterstitialAd() const
{
  return interstitialCooldown <= RealTime() - _lastInterstitialTime && _interstitialAvailable;
}

void AdManager::showRewarded(std::function<void()> rewardAction, RewardedTypes type)
{
  if (!_rewardedAvailable)
  {
    rewardedOpened = false;
    Log::Info("************ REWARDED NOT LOADED*************");
    return;
  }
  // Stored before the facade is called, so an event raised during that call already finds the
  // request open. An earlier action still held here is replaced.
  OnRewardedVideoWatched = std::move(rewardAction);
  _rewardRequestOpen = true;
  Log::Info(std::string("************ SHOWING REWARDED*************") + RewardedTypeName(type));
  rewardedOpened = true;
  vela::VelaAds* ads = vela::VelaAds::Instance();
  if (!ads || !ads->GetRewarded())
  {
    // No unit to play it: nothing will close, so the request ends now and pays nothing.
    rewardedOpened = false;
    EndRewardRequest();
    if (ads)
      ads->ShowRewardedVideo([](bool) {}, RewardedTypeName(type));
    return;
  }
  ads->ShowRewardedVideo([](bool) {}, RewardedTypeName(type));
}

// Only the banner goes; the interstitial and rewarded flags are not touched.
void AdManager::NoAdsBuy()
{
  if (vela::VelaAds* ads = vela::VelaAds::Instance())
    ads->DestroyBanner();
}

// Pulls all four values afresh, including the GDPR one, which ConsentStatusChanged doesn't update.
void AdManager::UpdateConsentValues()
{
  const platform::AdMediation& mediation = scene().System<platform::AdMediation>();
  _canCollectPersonalInfo = mediation.CanCollectPersonalInfo();
  _currentConsentStatus = mediation.CurrentConsentStatus();
  _shouldShowConsentDialog = mediation.ShouldShowConsentDialog();
  _isGdprApplicable = mediation.IsGdprApplicable();
}

void AdManager::ConsentStatusChanged(platform::ConsentStatus newStatus, bool canCollectPersonalInfo)
{
  _currentConsentStatus = newStatus;
  _canCollectPersonalInfo = canCollectPersonalInfo;
  // The event carries no dialog flag, so it's asked from the mediation.
  _shouldShowConsentDialog = scene().System<platform::AdMediation>().ShouldShowConsentDialog();
}

bool AdManager::IsCrossPromotionReady() const
{
  const vela::VelaCrossPromo* promo = vela::VelaCrossPromo::Registered();
  return promo && promo->IsReady() && vela::CrossPromotionPanel::Registered();
}

void AdManager::ShowCrossPromotion()
{
  // This check also guarantees that the panel used below isn't null.
  if (!IsCrossPromotionReady())
    return;
  vela::CrossPromotionPanel::Registered()->Show();
}
