#include "game/stages/Injection.h"

#include "engine/core/Object.h"
#include "game/core/GameCamera.h"
#include "game/core/GestureHint.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/ToolPlacement.h"
#include "game/stages/Wound.h"

#include <cmath>

namespace
{
constexpr float kHomeTolerance = 0.01f;

// The world direction, level with the ground, that a drag `direction` on the screen of `camera`
// goes.
engine::Vec3 DragInWorld(SyringeDirection direction, const engine::Transform& camera)
{
  engine::Vec3 d{0.0f};
  switch (direction)
  {
  case SyringeDirection::LeftToRight:
    d = camera.right();
    break;
  case SyringeDirection::RightToLeft:
    d = -camera.right();
    break;
  case SyringeDirection::BottomToTop:
    d = camera.up();
    break;
  case SyringeDirection::TopToBottom:
    d = -camera.up();
    break;
  }
  d.y = 0.0f;
  return glm::length(d) > 1e-6f ? glm::normalize(d) : engine::math::kRight;
}
} // namespace

const char* ToString(SyringeDirection direction)
{
  switch (direction)
  {
  case SyringeDirection::LeftToRight:
    return "LeftToRight";
  case SyringeDirection::RightToLeft:
    return "RightToLeft";
  case SyringeDirection::TopToBottom:
    return "TopToBottom";
  case SyringeDirection::BottomToTop:
    return "BottomToTop";
  }
  return "?";
}

SyringeDirection Injection::CheckDirection(const engine::Vec3& dragVector)
{
  // A drag of (5, -3) gives LeftToRight and (2, -3) gives TopToBottom. A zero drag also falls
  // through to TopToBottom, which is why PushSyringe tests for movement separately.
  if (std::abs(dragVector.x) > std::abs(dragVector.y))
    return dragVector.x > 0.0f ? SyringeDirection::LeftToRight : SyringeDirection::RightToLeft;
  return dragVector.y > 0.0f ? SyringeDirection::BottomToTop : SyringeDirection::TopToBottom;
}

bool Injection::CheckCompletion(float pusherVerticalPosition)
{
  return std::abs(pusherVerticalPosition) < kHomeTolerance;
}

void Injection::InitializeForLevelStart(Level&) {}

void Injection::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // Read while the syringe is still at rest, because OnStopGameplayStage returns it to this
  // position.
  if (engine::Object* syringe = syringeParent.Get())
    _initialPosition = syringe->transform().position();
  // Values outside the enumeration are refused by the content check; a stray one pushes
  // left to right rather than never.
  const int direction = gameplay.syringeDirection;
  _syringeDirection = direction >= 0 && direction < kSyringeDirectionCount
                          ? static_cast<SyringeDirection>(direction)
                          : SyringeDirection::LeftToRight;
  const Wound* wound = gameplay.wound.Get();
  // Without a wound the target keeps its earlier value, so OnStartGameplayStage checks this flag
  // before using it.
  _hasWound = wound != nullptr;
  if (wound)
    _targetNeedlePosition = wound->transform().position();
  // The syringe is the stage's own: the last gameplay left its plunger pushed home, and a new
  // injection starts drawn out (otherwise it would finish at the first touch).
  if (engine::Object* pusher = syringePusher.Get())
  {
    const engine::Vec3 local = pusher->transform().localPosition();
    pusher->transform().SetLocalPosition(engine::Vec3(local.x, 1.0f, local.z));
  }
  _isFirstMove = true;
  if (engine::Object* hint = tutorial.Get())
    hint->SetActive(true);
}

void Injection::OnStartGameplayStage()
{
  _hasFinished = false;
  // The hint stays up from the gameplay's start to its first touch, but only while the syringe is
  // the tool the gameplay asks for.
  if (engine::Object* hint = tutorial.Get())
    hint->SetActive(IsCorrectRequriedStage() && _isFirstMove);
  engine::Object* syringe = syringeParent.Get();
  if (IsPlaced() || !syringe || !_hasWound)
    return;
  // Drawn along the drag it wants: its local x is the drag's way on the screen.
  if (const GameCamera* camera = GetGameCamera())
  {
    const engine::Vec3 x = DragInWorld(_syringeDirection, camera->transform());
    syringe->transform().SetRotation(
        engine::math::LookRotation(glm::cross(x, engine::math::kUp), engine::math::kUp));
    if (engine::Object* hint = tutorial.Get())
      if (GestureHint* gesture = hint->GetComponent<GestureHint>())
        gesture->TurnHandUpright(camera->transform());
  }
  PlaceTool(*syringe, _targetNeedlePosition + kToolAboveWound, 1.0f);
}

void Injection::OnStopGameplayStage()
{
  engine::Object* syringe = syringeParent.Get();
  if (!syringe)
    return;
  syringe->transform().SetPosition(_initialPosition);
  syringe->SetActive(false);
}

void Injection::Update()
{
  if (!IsActive() || !IsCorrectRequriedStage() || _hasFinished)
    return;
  if (InputHandler::GetMouseButtonDown())
  {
    if (engine::Object* hint = tutorial.Get())
      hint->SetActive(false);
    _isFirstMove = false;
  }
  if (InputHandler::GetMouseButton())
    PushSyringe();
}

void Injection::PushSyringe()
{
  engine::Object* pusher = syringePusher.Get();
  if (!pusher)
    return;
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(settings.syringeOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer) ||
      !InputHandler::IsPointerOverScene())
    return;
  const engine::Vec2 delta = InputHandler::DeltaMousePosition();
  if (CheckDirection(engine::Vec3(delta, 0.0f)) != _syringeDirection)
    return;
  engine::Transform& plunger = pusher->transform();
  if (delta != engine::Vec2(0.0f))
  {
    plunger.SetLocalPosition(
        engine::math::Lerp(plunger.localPosition(), engine::Vec3(0.0f),
                           time().deltaTime() * (1.0f / settings.pusherResistance)));
    IncreaseProgress(std::abs(plunger.localPosition().y - 1.0f));
  }
  if (CheckCompletion(plunger.localPosition().y))
  {
    _hasFinished = true;
    FinishGameplayStage();
  }
}
