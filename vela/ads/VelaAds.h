#pragma once

#include "engine/core/Event.h"
#include "vela/ads/AdConditions.h"
#include "vela/ads/AdUnits.h"
#include "vela/core/AdUnitType.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/core/ConsentMessages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vela
{

// The SDK's single entry point for ads: one banner, interstitial and rewarded unit over the
// mediation SDK, the interstitial display conditions, and the analytics and attribution reports
// of requests, load times and impressions. The start-up chain initialises it once consent is
// known; the game's ad manager calls the show operations. Lives with the scene the SDK runs in.
class VelaAds : public AutoSingletonComponent<VelaAds>
{
public:
  // Raised once, after the units were created when the mediation SDK reported it was ready.
  engine::Event<> AdsRequested;

  // `nonPersonalised` passes "npa" = "1" to the mediation SDK and reports no granted consent to
  // it, whatever `consent` says (a failed consent query starts ads this way).
  void Init(const std::string& bannerAdUnit, const std::string& interstitialAdUnit,
            const std::string& rewardedAdUnit, const SessionConsentResult& consent,
            bool nonPersonalised);

  // A choice the player made after the start (the privacy settings, raised as
  // ConsentEvents::AdsConsentChanged): the mediation SDK hears it at once, or at its initialisation
  // when that has not come yet. Ads are not initialised again.
  void UpdateConsent(bool adsConsent);

  // `onComplete` runs once the ad closed (also when it failed to display), never when no ad is
  // shown.
  void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions);
  void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& rewardedPlace);
  void ShowBanner(std::function<void(float)> onBannerDisplayed);
  void HideBanner();
  void DestroyBanner();
  void DestroyIntersitital();
  void DestroyRewarded();

  // A banner ad is on screen (not only asked for: a banner whose load failed is not showing).
  bool IsBannerShowing() const { return _bannerAd && _bannerAd->IsOnScreen(); }
  // ShowBanner was called and HideBanner not since: on screen, loading or waiting to ask again.
  bool IsBannerRequested() const { return _bannerShown; }
  bool IsInterstitialAvailable() const { return _interstitialAd && _interstitialAd->IsLoaded(); }
  InterstitialAd* GetInterstitial() const { return _interstitialAd.get(); }
  RewardedAd* GetRewarded() const { return _rewardedAd.get(); }
  BannerAd* GetBanner() const { return _bannerAd.get(); }
  bool IsRewardedLoaded(bool logMissedOpportunity);
  bool IsInitComplete() const { return _initComplete; }
  const AdConditions* GetAdConditions() const { return _adConditions ? &*_adConditions : nullptr; }
  AdConditions* GetAdConditions() { return _adConditions ? &*_adConditions : nullptr; }

  void SetAdUnit(AdUnitType unitType, const std::string& adUnit);
  void UpdateInterstitialUnit(const std::string& adUnit);
  void UpdateBannerAdUnit(const std::string& adUnit);
  void UpdateRewardedAdUnit(const std::string& adUnit);

  std::string GetAdConditionsState() const;

protected:
  void Awake() override;
  void OnDestroy() override;

private:
  void OnSdkInitialized();
  void SetConsent(bool granted);
  void RequestAds();
  void OnImpression(const platform::ImpressionData& data);

  std::unique_ptr<InterstitialAd> _interstitialAd;
  std::unique_ptr<RewardedAd> _rewardedAd;
  std::unique_ptr<BannerAd> _bannerAd;
  std::optional<AdConditions> _adConditions;
  std::string _interstitialAdUnit, _bannerAdUnit, _rewardedAdUnit;
  bool _bannerShouldShow = false;
  std::function<void(float)> _bannerCallback;
  bool _bannerShown = false;
  std::string _lastRewardedPlace;
  bool _initComplete = false;
  bool _initStarted = false;
  SessionConsentResult _consent;
  engine::Connection _initConnection;
  engine::Connection _impressionConnection;
  engine::Connection _consentConnection;
};

} // namespace vela
