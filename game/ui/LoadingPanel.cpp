/*
 * Runs one timed wait per showing and raises the event at its end.
 */
#include "game/ui/LoadingPanel.h"

void LoadingPanel::OnShowPanel()
{
  BaseUIPanel::OnShowPanel();
  if (_wait)
    StopRoutine(_wait);
  _wait = StartRoutine(WaitForLoading(loadingDuration));
}

engine::Routine LoadingPanel::WaitForLoading(float seconds)
{
  co_await engine::WaitForSeconds{seconds};
  // Cleared before the event, so a listener already sees IsWaiting as false.
  _wait.Reset();
  OnLoadingFinished.Invoke();
}
