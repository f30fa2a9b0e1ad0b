#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

#include <functional>

enum class RewardedTypes : int32_t
{
  FreeGold = 0,
  CoinMultiplier = 1,
  FloorUpgrade = 2,
  Gift = 3,
};

// The game's ad controller. Placeholder until the game's own ad manager is built on the SDK's ads
// facade: no ad is ever loaded, so an interstitial request only logs and calls its close
// callback at once, and no rewarded video is available. Only the cross promotion is real: its
// readiness and its panel come from the SDK.
class AdManager : public engine::Component, public engine::SceneSingleton<AdManager>
{
public:
  // Instance(): the one live manager, or null; a second one destroys its own object.

  static bool _rewardedAvailable;
  static engine::Event<> OnRewardedReady;

  void showInterstitial(std::function<void()> closeCallback);
  void showRewarded(std::function<void()> rewardAction, RewardedTypes type);

  // Cross promotion of the publisher's other games: a promoted game's video is stored and can
  // be shown now; and the SDK's panel that plays it (nothing happens while none is ready).
  bool IsCrossPromotionReady() const;
  void ShowCrossPromotion();

protected:
  void Awake() override;
  void OnDestroy() override;
};
