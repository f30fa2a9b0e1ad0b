#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

// The testers' debug panel, reduced to what the game listens to: its visibility. Placeholder
// until the panel itself exists (the window front end will drive SetVisible).
class DebugPanel : public engine::FrameSystem
{
public:
  explicit DebugPanel(engine::Scene&) {}

  engine::Event<bool> OnVisibilityChanged;

  bool IsVisible() const { return _visible; }
  void SetVisible(bool visible)
  {
    _visible = visible;
    OnVisibilityChanged.Invoke(visible);
  }

private:
  bool _visible = false;
};
