#pragma once

namespace engine
{

// The scene's clocks. Scaled time follows the global time scale; unscaled time does not.
// Headless runs advance exactly one fixed frame (1/60 s) per step.
class Time
{
public:
  static constexpr float kHeadlessFrame = 1.0f / 60.0f;
  static constexpr float kFixedDeltaTime = 0.02f;

  float time() const { return _time; }
  float deltaTime() const { return _deltaTime; }
  float unscaledTime() const { return _unscaledTime; }
  float unscaledDeltaTime() const { return _unscaledDeltaTime; }
  // The unscaled clock summed in double precision: differences of it carry no float noise.
  double unscaledTimeAsDouble() const { return _unscaledTimeAsDouble; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  long frameCount() const { return _frameCount; }

  float timeScale() const { return _timeScale; }
  // Negative scales are clamped to 0.
  void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int rate) { _targetFrameRate = rate; }

  // Called by the scene at the start of a frame.
  void BeginFrame(float unscaledDelta)
  {
    _unscaledDeltaTime = unscaledDelta;
    _unscaledTime += unscaledDelta;
    _unscaledTimeAsDouble += unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
  }

private:
  float _time = 0.0f;
  float _deltaTime = 0.0f;
  float _unscaledTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  double _unscaledTimeAsDouble = 0.0;
  float _timeScale = 1.0f;
  int _targetFrameRate = -1;
  long _frameCount = 0;
};

} // namespace engine
