/*
 * Ends the stage on a tap when finishOnTap is set and the stage is active and correct. A tap
 * counts if it starts off the UI and does not slide onto it before release.
 */
#include "game/stages/TransplantStage.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/core/InputHandler.h"

void TransplantStage::InitializeForLevelStart(Level&) {}

void TransplantStage::InitializeForGameplayStart(const Gameplay&) {}

void TransplantStage::OnStartGameplayStage()
{
  // Both flags are reset at each start; a leftover _finished would block the tap on a replay.
  _tapStarted = false;
  _finished = false;
}

void TransplantStage::OnStopGameplayStage() {}

bool TransplantStage::IsFirstFingerOverUI() const
{
  const engine::Input* input = scene().FindSystem<engine::Input>();
  const auto* ui = scene().FindSystem<engine::ui::UISystem>();
  return input && ui && input->touchCount() > 0 && ui->IsPointerOverUI(input->GetTouch(0).fingerId);
}

void TransplantStage::Update()
{
  if (!finishOnTap || !IsActive() || !IsCorrectRequriedStage() || _finished)
    return;
  if (InputHandler::GetMouseButtonDown())
    _tapStarted = !IsFirstFingerOverUI();
  else if (InputHandler::GetMouseButton() && IsFirstFingerOverUI())
    _tapStarted = false;
  if (InputHandler::GetMouseButtonUp() && _tapStarted)
  {
    // Set before finishing, so a second release cannot finish the stage again.
    _finished = true;
    FinishGameplayStage();
  }
}
