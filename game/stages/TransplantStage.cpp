#include "game/stages/TransplantStage.h"

#include "game/ui/FirstTouch.h"

void TransplantStage::InitializeForLevelStart(Level&) {}

void TransplantStage::InitializeForGameplayStart(const Gameplay&) {}

void TransplantStage::OnStartGameplayStage()
{
  _tapStarted = false;
  _finished = false;
}

void TransplantStage::OnStopGameplayStage() {}

void TransplantStage::Update()
{
  if (!finishOnTap || !IsActive() || !IsCorrectRequriedStage() || _finished)
    return;
  const FirstTouch touch = FirstTouch::Read(scene());
  if (touch.began)
    _tapStarted = !touch.overUI;
  if (touch.exists && touch.overUI)
    _tapStarted = false;
  if (touch.endedAlone && _tapStarted)
  {
    _finished = true;
    FinishGameplayStage();
  }
}
