#include "game/monetisation/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "vela/crosspromo/CrossPromotionPanel.h"
#include "vela/crosspromo/VelaCrossPromo.h"

bool AdManager::_rewardedAvailable = false;
engine::Event<> AdManager::OnRewardedReady;

void AdManager::Awake()
{
  if (!ClaimInstance())
    return;
  _rewardedAvailable = false;
  scene().OnTeardown([] { _rewardedAvailable = false; });
}

void AdManager::OnDestroy()
{
  ReleaseInstance();
}

void AdManager::showInterstitial(std::function<void()> closeCallback)
{
  engine::Log::Info("showInterstitial called");
  if (closeCallback)
    closeCallback();
  engine::Log::Info("*******************INTERSTITIAL NOT READY*******************");
}

void AdManager::showRewarded(std::function<void()>, RewardedTypes)
{
  engine::Log::Info("************ REWARDED NOT LOADED*************");
}

bool AdManager::IsCrossPromotionReady() const
{
  const vela::VelaCrossPromo* promo = vela::VelaCrossPromo::Registered();
  return promo && promo->IsReady() && vela::CrossPromotionPanel::Registered();
}

void AdManager::ShowCrossPromotion()
{
  if (!IsCrossPromotionReady())
    return;
  vela::CrossPromotionPanel::Registered()->Show();
}
