#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "platform/ads/AdMediation.h"

#include <functional>
#include <optional>

namespace engine::ui
{
class Image;
}

enum class RewardedTypes : int32_t
{
  FreeGold = 0,
  CoinMultiplier = 1,
  FloorUpgrade = 2,
  Gift = 3,
};

// "FreeGold", "CoinMultiplier", "FloorUpgrade", "Gift": also the rewarded place told to the SDK.
const char* RewardedTypeName(RewardedTypes type);

// The game's ad controller, between the game's screens and the SDK's ads facade. It keeps the
// game's view of what is loaded from the mediation SDK's global ad events, shows interstitials
// with its own cool-down (30 s of real time after start-up, after a close and after a rewarded
// payout), shows rewarded videos and pays their reward on the reward event only, and shows the
// banner once the SDK has requested its ads. Lives for the whole run; a second one destroys its
// own object. Real time is the scene's unscaled time.
class AdManager : public engine::Component, public engine::SceneSingleton<AdManager>
{
public:
  // Instance(): the one live manager, or null.

  // A rewarded video is loaded and may be offered.
  static bool _rewardedAvailable;
  static bool _interstitialAvailable;
  // Real time of the last interstitial close or rewarded payout.
  static float _lastInterstitialTime;
  static float interstitialCooldown;
  static float adIntervalChange;
  // A rewarded video is on screen.
  static bool rewardedOpened;
  // Raised when a rewarded video has loaded. Listeners hold their connection.
  static engine::Event<> OnRewardedReady;

  // Designer-set backdrop behind the banner; nothing reads it.
  engine::Ref<engine::ui::Image> bannerBackgroundGo;

  // Consent mirrors of the mediation SDK (UpdateConsentValues, ConsentStatusChanged).
  platform::ConsentStatus _currentConsentStatus = platform::ConsentStatus::Unknown;
  bool _canCollectPersonalInfo = false;
  bool _shouldShowConsentDialog = false;
  std::optional<bool> _isGdprApplicable;
  // True between the reward event and the close of the rewarded video.
  bool isRewardedGet = false;

  // Asks for an interstitial now. `closeCallback` (may be empty) runs when the interstitial
  // closes or fails to display, or at once when none is shown. Ignored while an earlier request
  // is still on screen.
  void showInterstitial(std::function<void()> closeCallback);
  // The cool-down has passed and an interstitial is loaded.
  bool canShowInterstitialAd() const;
  // Shows a rewarded video; `rewardAction` runs when, and only when, this video pays out. Without
  // a loaded video it only logs: the action is dropped.
  void showRewarded(std::function<void()> rewardAction, RewardedTypes type);
  bool isRewardedReady() const { return _rewardedAvailable; }

  // The purchase that removes ads: the SDK's banner is destroyed.
  void NoAdsBuy();
  void UpdateConsentValues();
  void ConsentStatusChanged(platform::ConsentStatus newStatus, bool canCollectPersonalInfo);

  // The reward to grant when the current rewarded video pays out; cleared once invoked.
  std::function<void()> OnRewardedVideoWatched = [] {};

  // Cross promotion of the publisher's other games: a promoted game's video is stored and can
  // be shown now; and the SDK's panel that plays it (nothing happens while none is ready).
  bool IsCrossPromotionReady() const;
  void ShowCrossPromotion();

  // Puts the class-wide flags and times back to their start values (done when the manager's
  // scene goes).
  static void ResetStatics();

protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  float RealTime() const;
  void SubscribeToMediation();
  void FinishInterstitialRequest();
  void EndRewardRequest();

  // The callback of the request whose interstitial is on screen; empty when none.
  std::function<void()> interstitialCloseCallback;
  // This manager's own rewarded request is open: from showRewarded to its video's payout, close
  // or failure. A video the manager did not ask for (the testers' debug video) pays nothing.
  bool _rewardRequestOpen = false;
  engine::Connections _mediationConnections;
  engine::Connection _adsRequested;
};
