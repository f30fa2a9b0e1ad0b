/*
 * Shows an organ in the wound's opening while the stage runs and, if finishOnTap is set, finishes
 * on a tap on the scene. The tap is followed across frames: the press arms it, contact with the
 * interface disarms it, and the release completes it.
 */
#include "game/stages/TransplantStage.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/core/InputHandler.h"
#include "game/stages/Wound.h"

namespace
{
// The organ rests this far over the wound's middle, in its opening.
const engine::Vec3 kOrganLift{0.0f, 0.004f, 0.0f};
} // namespace

void TransplantStage::InitializeForLevelStart(Level&) {}

void TransplantStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  _wound = gameplay.wound;
}

void TransplantStage::OnStartGameplayStage()
{
  _tapStarted = false;
  _finished = false;
  engine::Object* o = organ.Get();
  const Wound* wound = _wound.Get();
  if (!o || !wound || !IsCorrectRequriedStage())
    return;
  o->transform().SetPosition(wound->transform().position() + kOrganLift);
  o->transform().SetRotation(wound->transform().rotation());
  o->SetActive(true);
}

void TransplantStage::OnStopGameplayStage()
{
  if (engine::Object* o = organ.Get())
    o->SetActive(false);
}

bool TransplantStage::IsFirstFingerOverUI() const
{
  const engine::Input* input = scene().FindSystem<engine::Input>();
  const auto* ui = scene().FindSystem<engine::ui::UISystem>();
  // Without an input system, an interface or a touch the answer is false, so taps still count in a
  // scene that has no interface.
  return input && ui && input->touchCount() > 0 && ui->IsPointerOverUI(input->GetTouch(0).fingerId);
}

void TransplantStage::Update()
{
  if (!finishOnTap || !IsActive() || !IsCorrectRequriedStage() || _finished)
    return;
  // A finger that slides onto the interface cancels the tap until the next press, even if it
  // slides back off.
  if (InputHandler::GetMouseButtonDown())
    _tapStarted = !IsFirstFingerOverUI();
  else if (InputHandler::GetMouseButton() && IsFirstFingerOverUI())
    _tapStarted = false;
  if (InputHandler::GetMouseButtonUp() && _tapStarted)
  {
    // Set before finishing, so the stage finishes at most once per start.
    _finished = true;
    FinishGameplayStage();
  }
}
