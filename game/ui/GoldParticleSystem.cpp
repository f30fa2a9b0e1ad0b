/*
 * Flies pooled coins to the counter with a small hand-written simulation. StartGoldParticle turns
 * on the input-blocking layer and fades it in, then BeginAnimation launches the coins, and Update
 * moves them and returns each one as it passes the destination. When the last coin is returned,
 * Stop waits briefly, hides the layer and calls the completion callback. _activeGoldParticles
 * holds each flying coin with its velocity.
 */
#include "game/ui/GoldParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/PanelGroup.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Prefab.h"
#include "game/ui/UITweens.h"

#include <cmath>
#include <vector>

namespace GameUI
{
namespace
{
engine::Vec2 XY(const engine::Vec3& v)
{
  return {v.x, v.y};
}

// The callback is taken by value, so the routine keeps its own copy across the waits.
engine::Routine FadeIn(engine::ui::PanelGroup& group, float duration, std::function<void()> then)
{
  engine::Ref<engine::ui::PanelGroup> ref(&group);
  float elapsed = 0.0f;
  while (elapsed < duration)
  {
    co_await engine::NextFrame{};
    elapsed = std::min(duration, elapsed + group.scene().time().deltaTime());
    // The factor 2 fits the 0.5 s fade: alpha reaches 2 x 0.5 = 1 on the last step. Another
    // duration needs another factor.
    if (ref)
      ref->SetAlpha(2.0f * elapsed);
  }
  then();
}

engine::Routine After(float seconds, std::function<void()> then)
{
  co_await engine::WaitForSeconds{seconds};
  then();
}
} // namespace

void GoldParticleSystem::Awake()
{
  // BeginAnimation uses the pool without a check, so Awake must run before the first burst. The
  // coin prefab is the pool's unit 0.
  _goldParticlePool = std::make_unique<ToolScripts::PoolManager>(scene());
  _goldParticlePool->SetUnits({engine::Ref<Prefab>(&goldParticle)});
}

void GoldParticleSystem::SetLayer(bool shown)
{
  engine::ui::PanelGroup* group = GetComponent<engine::ui::PanelGroup>();
  if (!group)
    return;
  // Showing leaves the alpha to FadeIn; hiding clears it at once.
  group->interactable = shown;
  group->blocksInput = shown;
  if (!shown)
    group->SetAlpha(0.0f);
}

void GoldParticleSystem::StartGoldParticle(engine::Vec2 startPosition, int particleCount,
                                           std::function<void(int)> onParticleCompleted,
                                           std::function<void()> onFinishCallback)
{
  SetLayer(true);
  auto begin = [this, startPosition, particleCount, onParticleCompleted, onFinishCallback]
  {
    _fadeIn.Reset();
    BeginAnimation(startPosition, particleCount, onParticleCompleted, onFinishCallback);
  };
  // A new burst during the fade replaces the waiting one, which is then never launched.
  if (_fadeIn)
    StopRoutine(_fadeIn);
  if (engine::ui::PanelGroup* group = GetComponent<engine::ui::PanelGroup>())
    _fadeIn = StartRoutine(FadeIn(*group, kFadeInDuration, begin));
  else
    begin();
}

void GoldParticleSystem::BeginAnimation(engine::Vec2 startPosition, int particleCount,
                                        std::function<void(int)> onParticleCompleted,
                                        std::function<void()> onFinishedCallback)
{
  _onParticleCompletedCallback = std::move(onParticleCompleted);
  _onCompletedCallback = std::move(onFinishedCallback);
  // Without a destination the distance is 0, so the burst ends through the check below.
  const engine::Object* destination = destinationPosition.Get();
  const engine::Vec2 d =
      (destination ? XY(destination->transform().position()) : startPosition) - startPosition;
  _distanceToGo = glm::length(d);
  _launchTime = time().time();
  _isActive = true;
  _stopping = false;
  // Nothing to fly: no coin could ever arrive, and the layer would block input for good.
  if (!std::isfinite(_distanceToGo) || _distanceToGo <= 0.0f)
  {
    Stop();
    return;
  }
  const engine::Vec2 direction = d / _distanceToGo;
  engine::Random& random = scene().random();
  for (int i = 0; i < particleCount; ++i)
  {
    engine::Object* coin = _goldParticlePool->GetObjectFromPool(0, &object());
    if (!coin)
      break;
    const engine::Vec2 r(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    // Coins first scatter away from the destination. With 1000 units to go along x, a random
    // offset of (0, 0) gives a velocity of (-400, 0); the offset spreads the others around that.
    const engine::Vec2 velocity = 0.4f * _distanceToGo * (r - direction);
    coin->transform().SetPosition(engine::Vec3(startPosition, 0.0f));
    engine::Vec3 local = coin->transform().localPosition();
    local.z = 0.0f;
    coin->transform().SetLocalPosition(local);
    _activeGoldParticles[coin] = {engine::Ref<engine::Object>(coin), velocity};
  }
  // Reached when no coins were asked for or the pool gave none.
  if (_activeGoldParticles.empty())
    Stop();
}

void GoldParticleSystem::ReturnCoin(engine::Object& coin)
{
  _activeGoldParticles.erase(&coin);
  _goldParticlePool->AddObjectToPool(coin);
}

void GoldParticleSystem::Update()
{
  if (!_isActive || _activeGoldParticles.empty())
    return;
  const float dt = time().deltaTime();
  const engine::Object* destinationObject = destinationPosition.Get();
  if (!destinationObject || time().time() - _launchTime > kMaxFlightTime)
  {
    // A flight that does not end by itself is ended, so input is never held.
    std::vector<engine::Object*> coins;
    for (auto& [key, entry] : _activeGoldParticles)
      if (engine::Object* coin = entry.first.Get())
        coins.push_back(coin);
    _activeGoldParticles.clear();
    for (engine::Object* coin : coins)
      _goldParticlePool->AddObjectToPool(*coin);
    Stop();
    return;
  }
  const engine::Vec2 destination = XY(destinationObject->transform().position());
  // ReturnCoin erases from the map during the step, so the loop runs over a copy of the keys and
  // looks each one up again.
  _stepCoins.clear();
  for (auto& [key, entry] : _activeGoldParticles)
    _stepCoins.push_back(key);
  for (engine::Object* key : _stepCoins)
  {
    auto found = _activeGoldParticles.find(key);
    if (found == _activeGoldParticles.end())
      continue;
    engine::Object* coin = found->second.first.Get();
    if (!coin)
    {
      _activeGoldParticles.erase(found);
      continue;
    }
    const engine::Vec2 v = found->second.second;
    const engine::Vec2 p0 = XY(coin->transform().position());
    const engine::Vec2 p = p0 + v * dt;
    coin->transform().SetPosition(engine::Vec3(p, 0.0f));
    const engine::Vec2 t = destination - p;
    const engine::Vec2 a = destination - p0;
    // The pull toward the destination has constant strength, 1.1 times the launch distance per
    // second squared, so long and short flights take about the same time.
    const float tLength = glm::length(t);
    engine::Vec2 c =
        v + (tLength > 0.0f ? t / tLength : engine::Vec2(0.0f)) * (_distanceToGo * dt * 1.1f);
    if (tLength > 0.0f)
    {
      // s is the part of the velocity across the line to the destination. Taking away 2 x dt of
      // it, 4% in a frame of 0.02 s, makes the coin home in instead of circling.
      const engine::Vec2 s = c - (glm::dot(c, t) / (tLength * tLength)) * t;
      c -= 2.0f * dt * s;
    }
    // The coin shrinks late: at half the distance it still has 0.87 of its size, at a tenth 0.63.
    // BeginAnimation launches only with a positive distance, so the division holds.
    const float scale = std::pow(tLength / _distanceToGo, 0.2f);
    coin->transform().SetLocalScale(engine::Vec3(scale));
    found->second.second = c;
    // A coin has arrived when its new velocity points away from the destination while its old one
    // still pointed toward it, so it passed the point in this step. The second test keeps a coin
    // that is still flying backward after launch from counting as arrived.
    if (glm::dot(c, t) <= 0.0f && glm::dot(v, a) >= 0.0f)
    {
      // Called before the coin is removed, so the count includes it and the last coin reports 1.
      if (_onParticleCompletedCallback)
        _onParticleCompletedCallback(static_cast<int>(_activeGoldParticles.size()));
      ReturnCoin(*coin);
      // One of four equally likely values, so about a quarter of the arrivals give a haptic tick.
      if (scene().random().RangeInclusive(0, 3) == 1)
        UITweens::PlayHaptic(scene(), HapticPattern::Selection);
      if (_activeGoldParticles.empty())
        Stop();
    }
  }
}

void GoldParticleSystem::Stop()
{
  // A second call during the delay is ignored, so the completion callback runs once for it.
  if (_stopping)
    return;
  _stopping = true;
  auto finish = [this]
  {
    _stop.Reset();
    // The layer and the flags are reset before the callback, which therefore finds the system
    // idle.
    SetLayer(false);
    _isActive = false;
    _stopping = false;
    if (_onCompletedCallback)
      _onCompletedCallback();
  };
  _stop = StartRoutine(After(kStopDelay, finish));
}

} // namespace GameUI
