/*
 * Spawns, moves and expires particles kept in one vector, steered by two flags. Emitting lets
 * Simulate spawn at the steady rate, while playing lets it run at all, so particles live on after
 * emission ends. Update passes the frame time to Simulate, which emits, moves, then removes.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
const Vec3 kGravity{0.0f, -9.81f, 0.0f};

template <class Fn> void ForChildren(ParticleSystem& self, Fn&& fn)
{
  for (ParticleSystem* p : self.object().GetComponentsInChildren<ParticleSystem>())
    if (p != &self)
      fn(*p);
}
} // namespace

void ParticleSystem::OnEnable()
{
  if (playOnAwake)
    PlaySelf();
}

void ParticleSystem::Play(bool withChildren)
{
  PlaySelf();
  if (withChildren)
    ForChildren(*this, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::PlaySelf()
{
  if (!object().activeInHierarchy())
    return;
  // A looping effect stopped while particles live on gets past this check and restarts.
  if (_playing && _emitting && looping)
    return;
  _playing = true;
  _emitting = true;
  _time = 0.0f;
  _rateCarry = 0.0f;
  // Particles still alive count towards maxParticles, so a restart may burst with fewer.
  Emit(burstCount);
}

void ParticleSystem::Stop(bool withChildren, bool clear)
{
  _emitting = false;
  if (clear)
  {
    _particles.clear();
    _playing = false;
  }
  else if (_particles.empty())
    _playing = false;
  if (withChildren)
    ForChildren(*this, [clear](ParticleSystem& p) { p.Stop(false, clear); });
}

void ParticleSystem::Clear(bool withChildren)
{
  _particles.clear();
  if (!_emitting)
    _playing = false;
  if (withChildren)
    ForChildren(*this, [](ParticleSystem& p) { p.Clear(false); });
}

void ParticleSystem::Emit(int count)
{
  const Vec3 origin = transform().position();
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i)
  {
    // A uniform direction on the sphere.
    const float z = _random.Range(-1.0f, 1.0f);
    const float a = _random.Range(0.0f, 2.0f * math::kPi);
    // With z uniform, this radius spreads directions evenly; the max keeps rounding from giving
    // sqrt a negative.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 dir(r * std::cos(a), r * std::sin(a), z);
    Particle p;
    p.position = origin + dir * (shapeRadius * _random.Value());
    p.velocity = dir * startSpeed;
    p.lifetime = std::max(startLifetime, 0.0f);
    p.size = startSize;
    p.color = startColor;
    _particles.push_back(p);
  }
}

void ParticleSystem::Update()
{
  const Time& clock = scene().time();
  Simulate(useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

void ParticleSystem::Simulate(float dt)
{
  // Negated so that a NaN step is refused too.
  if (!_playing || !(dt > 0.0f))
    return;
  _time += dt;
  if (_emitting)
  {
    // The carry keeps fractions: 10 per second at dt 0.25 adds 2.5, emitting 2, then 3 next step.
    _rateCarry += rateOverTime * dt;
    const int n = static_cast<int>(_rateCarry);
    _rateCarry -= static_cast<float>(n);
    Emit(n);
    if (!looping && _time >= duration)
      _emitting = false;
  }
  const Vec3 pull = kGravity * gravityModifier * dt;
  for (Particle& p : _particles)
  {
    // Particles emitted this step also age and move by the full dt, so one with zero lifetime is
    // gone by its end.
    p.age += dt;
    p.velocity += pull;
    p.position += p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_emitting && _particles.empty())
    _playing = false;
}

Bounds ParticleSystem::bounds() const
{
  // Starting from the object's position gives a box even without particles.
  Bounds b(transform().position(), Vec3(0.0f));
  for (const Particle& p : _particles)
    b.Encapsulate(p.position);
  b.Expand(startSize);
  return b;
}

} // namespace engine
