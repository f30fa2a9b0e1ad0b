#pragma once

#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine
{

// A simple particle effect: a burst when it starts playing plus an optional steady rate, each
// particle flying straight out from the object (optionally pulled down by gravity) until its
// lifetime ends. The simulation is plain data, stepped with the frame, so headless runs can
// check what played and a window can draw the particles as sprites.
//
// Playing: Play() starts emitting (a one-shot effect that is playing starts over with a new
// burst; a looping one keeps running). The effect stops emitting after `duration` unless it
// loops, and stops playing when its last particle has died. Play on an inactive object does
// nothing.
class ParticleSystem : public Renderer
{
public:
  struct Particle
  {
    Vec3 position{0.0f}; // world space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.05f;
    Color color = Color::White();
  };

  float duration = 1.0f;
  bool looping = false;
  // Play whenever the component becomes enabled on an active object.
  bool playOnAwake = false;
  float startLifetime = 1.0f;
  float startSpeed = 1.0f;
  float startSize = 0.05f;
  Color startColor = Color::White();
  // Multiplies the world gravity (0, -9.81, 0).
  float gravityModifier = 0.0f;
  int burstCount = 20;
  float rateOverTime = 0.0f; // particles per second while emitting
  int maxParticles = 200;
  // Particles start at random points of a sphere of this radius around the object.
  float shapeRadius = 0.0f;
  bool useUnscaledTime = false;

  // Also plays / stops / clears the particle systems below this object when withChildren.
  void Play(bool withChildren = true);
  // Stops emitting; with `clear` the living particles go at once and playing ends.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Seconds since the current play began.
  float time() const { return _time; }
  const std::vector<Particle>& particles() const { return _particles; }
  int particleCount() const { return static_cast<int>(_particles.size()); }

  // Advances the simulation by `dt` seconds (the frame does this itself).
  void Simulate(float dt);

  Bounds bounds() const override;

protected:
  void OnEnable() override;
  void Update() override;

private:
  void PlaySelf();
  void Emit(int count);

  bool _playing = false;
  bool _emitting = false;
  float _time = 0.0f;
  float _rateCarry = 0.0f;
  std::vector<Particle> _particles;
  Random _random{0x5EEDu};
};

} // namespace engine
