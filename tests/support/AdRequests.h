#pragma once

#include "engine/core/Scene.h"
#include "game/monetisation/AdManager.h"
#include "platform/ads/AdMediation.h"
#include "vela/ads/VelaAds.h"
#include "vela/core/VelaRuntime.h"

namespace test_support
{
// The SDK's ads running in a game test's scene, with an interstitial loaded and the ad manager's
// cool-down passed, so that every interstitial the game asks for reaches the screen: the shown
// ones are what the game requested. Make it after the scene's AdManager; the SDK lets go of the
// scene with the guard.
class LoadedAds
{
public:
  explicit LoadedAds(engine::Scene& scene) : _scene(scene)
  {
    vela::VelaRuntime::Attach(scene);
    vela::VelaAds::Instance()->Init("test-banner", "test-interstitial", "test-rewarded",
                                    {false, true}, false);
    Ready();
  }
  ~LoadedAds() { vela::VelaRuntime::Detach(); }
  LoadedAds(const LoadedAds&) = delete;
  LoadedAds& operator=(const LoadedAds&) = delete;

  // Interstitials that came on screen.
  int Shown() const { return Mediation().CountCalls("show interstitial"); }
  // Closes the ad on screen and lets the next one load with the cool-down passed again.
  void Ready()
  {
    Mediation().CloseShowing();
    _scene.StepSeconds(0.6f);
    AdManager::_lastInterstitialTime =
        _scene.time().unscaledTime() - AdManager::interstitialCooldown - 1.0f;
  }
  platform::AdMediation& Mediation() const { return _scene.System<platform::AdMediation>(); }

private:
  engine::Scene& _scene;
};
} // namespace test_support
