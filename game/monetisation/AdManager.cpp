#include "game/monetisation/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace
{
engine::Ref<AdManager> g_instance;
}

bool AdManager::_rewardedAvailable = false;

AdManager* AdManager::instance()
{
  return g_instance.Get();
}

void AdManager::Awake()
{
  if (g_instance && g_instance.Get() != this)
  {
    object().Destroy();
    return;
  }
  g_instance = this;
  _rewardedAvailable = false;
  scene().OnTeardown(
      []
      {
        g_instance.Reset();
        _rewardedAvailable = false;
      });
}

void AdManager::OnDestroy()
{
  if (g_instance.Get() == this)
    g_instance.Reset();
}

void AdManager::showInterstitial(std::function<void()> closeCallback)
{
  engine::Log::Info("showInterstitial called");
  ++_interstitialRequests;
  if (closeCallback)
    closeCallback();
  engine::Log::Info("*******************INTERSTITIAL NOT READY*******************");
}

void AdManager::showRewarded(std::function<void()>, RewardedTypes)
{
  engine::Log::Info("************ REWARDED NOT LOADED*************");
}
