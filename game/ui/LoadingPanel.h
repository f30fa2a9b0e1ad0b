#pragma once

#include "engine/core/Event.h"
#include "game/ui/BaseUIPanel.h"

// The panel shown while the game starts. Each time it is shown it waits `loadingDuration` seconds
// of scaled game time and then raises OnLoadingFinished (once per showing; showing it again
// restarts the wait).
class LoadingPanel : public BaseUIPanel
{
public:
  float loadingDuration = 3.0f;

  engine::Event<> OnLoadingFinished;

  bool IsWaiting() const { return static_cast<bool>(_wait); }

protected:
  void OnShowPanel() override;

private:
  engine::Routine WaitForLoading(float seconds);

  engine::RoutineHandle _wait;
};
