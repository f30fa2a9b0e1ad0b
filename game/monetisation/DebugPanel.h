#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <vector>

class DebugOptions;

// The testers' debug panel, as the game sees it: whether it is open (the game stops its clock
// while it is) and the option containers it shows. The window's front end draws it and calls
// SetVisible; headless runs never open it.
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

  // An option container to show; it outlives the panel (DebugOptions::Current() lives for the
  // whole process). A container registered twice is shown once.
  void RegisterOptions(DebugOptions& options);
  const std::vector<DebugOptions*>& options() const { return _options; }

private:
  bool _visible = false;
  std::vector<DebugOptions*> _options;
};
