#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/PoolManager.h"
#include "game/core/Prefab.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine
{
class Object;
namespace ui
{
class PanelGroup;
}
} // namespace engine

namespace GameUI
{

// Flies a burst of coin sprites from a start point into the counter's coin icon, on the coin layer
// (the panel group on this object), which blocks input from the burst until the last coin has
// arrived. Coins come from a pool and go back to it. Positions are world positions in the plane of
// the UI canvas (z 0).
//
// A flight always ends: a burst with no distance to fly (or a non-finite one) ends at once, and a
// flight still running kMaxFlightTime after its launch returns its coins and ends.
class GoldParticleSystem : public engine::Component
{
public:
  static constexpr float kFadeInDuration = 0.5f;
  static constexpr float kStopDelay = 0.2f;
  static constexpr float kMaxFlightTime = 5.0f;

  // Designer-set.
  engine::Ref<engine::Object> destinationPosition;
  Prefab goldParticle; // one coin sprite

  void StartGoldParticle(engine::Vec2 startPosition, int particleCount,
                         std::function<void(int)> onParticleCompleted,
                         std::function<void()> onFinishCallback);
  void BeginAnimation(engine::Vec2 startPosition, int particleCount,
                      std::function<void(int)> onParticleCompleted,
                      std::function<void()> onFinishedCallback);
  void Stop();

  bool IsActive() const { return _isActive; }
  size_t CoinsInFlight() const { return _activeGoldParticles.size(); }

protected:
  void Awake() override;
  void Update() override;

private:
  void ReturnCoin(engine::Object& coin);
  void SetLayer(bool shown);

  std::unique_ptr<ToolScripts::PoolManager> _goldParticlePool;
  std::map<engine::Object*, std::pair<engine::Ref<engine::Object>, engine::Vec2>>
      _activeGoldParticles;
  // The coins of this frame's step, kept between frames so the step allocates nothing.
  std::vector<engine::Object*> _stepCoins;
  float _distanceToGo = 0.0f;
  float _launchTime = 0.0f;
  bool _isActive = false;
  bool _stopping = false;
  std::function<void()> _onCompletedCallback;
  std::function<void(int)> _onParticleCompletedCallback;
  engine::RoutineHandle _fadeIn;
  engine::RoutineHandle _stop;
};

} // namespace GameUI
