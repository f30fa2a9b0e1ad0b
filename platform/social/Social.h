#pragma once

#include "engine/core/Scene.h"

#include <functional>

namespace platform
{

// The social SDK, simulated: scene.System<Social>(). Initialisation answers on the next frame;
// `failInit` makes it report itself not initialised. Calls are counted.
class Social : public engine::FrameSystem
{
public:
  explicit Social(engine::Scene&) {}

  bool failInit = false;

  void SetLimitEventUsage(bool limit) { _limitEventUsage = limit; }
  bool limitEventUsage() const { return _limitEventUsage; }
  void Init(std::function<void()> onInitComplete);
  bool IsInitialized() const { return _initialized; }
  void ActivateApp();

  int initCalls() const { return _initCalls; }
  int activations() const { return _activations; }

  void OnInput() override;

private:
  bool _limitEventUsage = true;
  bool _initialized = false;
  int _initCalls = 0;
  int _activations = 0;
  std::function<void()> _pending;
  bool _answerDue = false;
};

} // namespace platform
