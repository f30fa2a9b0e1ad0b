#include "game/monetisation/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

bool AdManager::_rewardedAvailable = false;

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
