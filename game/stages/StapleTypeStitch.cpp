/*
 * Turns a finger's press, drag and release into a staple and decides whether it closes part of the
 * wound. The press creates the staple, holding drags its second end, and the release has it judged
 * on the ground plane; it is then either destroyed or tied to the wound fragment it crossed.
 * _isPlacedFirstPoint marks a staple being drawn and carries this sequence from frame to frame.
 * Progress comes back separately, through the wound's closed-fragment event, which is subscribed
 * anew for each gameplay.
 */
#include "game/stages/StapleTypeStitch.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/StaplePart.h"
#include "game/stages/Wound.h"

#include <cmath>

namespace
{
// World z becomes the 2D y, so a crossing's y has to go back into z when a 3D point is rebuilt.
engine::Vec2 Flat(const engine::Vec3& p)
{
  return {p.x, p.z};
}
} // namespace

std::optional<engine::Vec2> StapleTypeStitch::GetIntersectionPointCoordinates(const engine::Vec2& a,
                                                                              const engine::Vec2& b,
                                                                              const engine::Vec2& c,
                                                                              const engine::Vec2& d)
{
  // Solves for t, the position along c to d. With a (0, 0), b (2, 0), c (1, -1) and d (1, 3), l is
  // -8 and t is -2 / -8 = 0.25, which gives the crossing (1, 0).
  const float l = (d.x - c.x) * (b.y - a.y) - (d.y - c.y) * (b.x - a.x);
  // Also zero when a equals b, so a tap without any drag has no crossing and fails. Nearly
  // parallel lines pass here and are left to the later tests.
  if (l == 0.0f)
    return std::nullopt;
  const float t = ((b.y - a.y) * (a.x - c.x) - (a.y - c.y) * (b.x - a.x)) / l;
  return c + t * (d - c);
}

bool StapleTypeStitch::IsValidRotation(const engine::Vec2& a, const engine::Vec2& b,
                                       const engine::Vec2& woundDirection, float tolerance)
{
  // Drawing the staple the other way turns an angle of 75 into 105, equally far from 90, so the
  // drawing direction does not matter. A tolerance of 20 accepts angles between 70 and 110.
  const float angle = std::abs(engine::math::SignedAngle(a - b, woundDirection));
  return 90.0f - tolerance < angle && angle < 90.0f + tolerance;
}

void StapleTypeStitch::InitializeForLevelStart(Level&)
{
  for (const auto& staple : _stapleParts)
    if (StaplePart* part = staple.Get())
      part->UnsubscribeFromWound();
  _stapleParts.clear();
  // Every staple of the previous level goes, not only those of its last gameplay: staples left
  // on a wound that no longer exists would hang in the air over the next patient.
  if (engine::Object* parent = staplePartParent.Get())
    for (const auto& child : parent->children())
      child->Destroy();
  _isPlacedFirstPoint = false;
  _staplePart.Reset();
}

void StapleTypeStitch::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // The previous wound must be let go first: its event would otherwise still call the handler,
  // which reads the new _wound.
  _closedConnection.Disconnect();
  _wound = gameplay.wound;
  if (Wound* wound = _wound.Get())
    _closedConnection =
        wound->OnClosedWoundFragment.Subscribe([this] { Wound_OnClosedWoundFragment(); });
  _isPlacedFirstPoint = false;
  // Only the list is emptied; the staple objects stay under their parent until the next level
  // start.
  _stapleParts.clear();
}

void StapleTypeStitch::OnStartGameplayStage(bool isCorrectRequiredStage)
{
  _isActive = true;
  if (isCorrectRequiredStage)
    if (Wound* wound = _wound.Get())
      wound->ChangeGeneralBlendShape(0.0f);
}

void StapleTypeStitch::OnStopGameplayStage()
{
  _isActive = false;
}

bool StapleTypeStitch::RaycastTouch(engine::Vec3& point) const
{
  engine::RaycastHit hit;
  // On a miss, point is left unwritten, so callers use it only after a true result.
  if (!InputHandler::RaycastWithMousePosition(settings.offset, hit, kStageRayDistance,
                                              settings.characterLayer))
    return false;
  point = hit.point;
  return true;
}

void StapleTypeStitch::CustomUpdate(bool isActive, bool isCorrectRequiredStage)
{
  if (!isActive || !isCorrectRequiredStage || !_wound)
    return;
  engine::Vec3 point;
  if (InputHandler::GetMouseButtonDown() && !_isPlacedFirstPoint)
  {
    if (!RaycastTouch(point))
      return;
    // Set only after a hit: a touch that begins off the character creates nothing, and its drag
    // and release are then ignored.
    _isPlacedFirstPoint = true;
    engine::Object& object = staplePartTemplate.Instantiate(scene(), staplePartParent.Get());
    _staplePart = object.GetComponentInChildren<StaplePart>(true);
    if (StaplePart* staple = _staplePart.Get())
    {
      // Both ends start at the touch, so the staple has no length until the finger moves.
      staple->SetFirstPointPosition(point);
      staple->SetSecondPointPosition(point);
    }
    OnVibrationRequested.Invoke(HapticPattern::Success);
  }
  // The release is checked before the hold: the touch that ends this frame still counts as a
  // touch, and the staple must be judged in that frame rather than only dragged.
  else if (InputHandler::GetMouseButtonUp() && _isPlacedFirstPoint)
  {
    if (!RaycastTouch(point))
    {
      FailStaple();
      return;
    }
    if (StaplePart* staple = _staplePart.Get())
      staple->SetSecondPointPosition(point);
    JudgeStaple();
  }
  else if (InputHandler::GetMouseButton() && _isPlacedFirstPoint)
  {
    // When the finger leaves the character, the second end stays at its last hit; only a release
    // out there discards the staple.
    if (RaycastTouch(point))
      if (StaplePart* staple = _staplePart.Get())
        staple->SetSecondPointPosition(point);
  }
}

void StapleTypeStitch::JudgeStaple()
{
  StaplePart* staple = _staplePart.Get();
  Wound* wound = _wound.Get();
  if (!staple || !wound || !wound->topReferencePoint || !wound->bottomReferencePoint)
  {
    FailStaple();
    return;
  }
  const engine::Vec2 a = Flat(staple->FirstPointPosition());
  const engine::Vec2 b = Flat(staple->SecondPointPosition());
  const engine::Vec2 c = Flat(wound->topReferencePoint->transform().position());
  const engine::Vec2 d = Flat(wound->bottomReferencePoint->transform().position());
  const auto crossing = GetIntersectionPointCoordinates(a, b, c, d);
  if (!crossing)
  {
    FailStaple();
    return;
  }
  // Stored before the tests because IsValidDistance needs this fragment's offset, and
  // SuccessStaple later closes the same fragment.
  _closestBlendShapeIndex =
      wound->FindClosestBlendShapeIndex(engine::Vec3(crossing->x, 0.0f, crossing->y));
  // The distance test comes last because it also records the end distances on the staple, which a
  // successful staple needs to follow the wound.
  if (IsPointsOnMesh() ||
      !IsValidRotation(a, b, wound->Direction2D(), settings.rotationTolerance) ||
      !IsValidDistance(*crossing))
  {
    FailStaple();
    return;
  }
  SuccessStaple();
}

bool StapleTypeStitch::IsPointsOnMesh() const
{
  Wound& wound = *_wound;
  // Earlier staples have changed the wound's shape, so the collider is refreshed before the rays
  // test against it.
  wound.UpdateMeshColliderWithBlendShapeWeights();
  const StaplePart& staple = *_staplePart;
  const engine::Physics& physics = scene().System<engine::Physics>();
  // Each ray starts 3 units above its end and points down, so it can meet wound surface lying
  // above the end as well as below. One hit fails the staple.
  const engine::Vec3 raise(0.0f, kEndRayRaise, 0.0f);
  for (const engine::Vec3& end : {staple.FirstPointPosition(), staple.SecondPointPosition()})
  {
    engine::RaycastHit hit;
    if (physics.Raycast(end + raise, engine::math::kDown, hit, kStageRayDistance,
                        settings.woundLayer))
      return true;
  }
  return false;
}

bool StapleTypeStitch::IsValidDistance(const engine::Vec2& intersectionPoint)
{
  StaplePart& staple = *_staplePart;
  // A fragment offset of 0.02 with a tolerance of 0.05 allows 0.07 from the crossing: an end at
  // 0.06 passes, one at 0.08 fails. The limit itself still passes.
  const float limit = settings.distanceTolerance + _wound->GetOffset(_closestBlendShapeIndex);
  const float first = engine::math::Distance(intersectionPoint, Flat(staple.FirstPointPosition()));
  if (first > limit)
    return false;
  const float second =
      engine::math::Distance(intersectionPoint, Flat(staple.SecondPointPosition()));
  staple.SetPointDistances(first, second);
  return second <= limit;
}

void StapleTypeStitch::FailStaple()
{
  _isPlacedFirstPoint = false;
  if (StaplePart* staple = _staplePart.Get())
    staple->object().Destroy();
}

void StapleTypeStitch::SuccessStaple()
{
  _isPlacedFirstPoint = false;
  Wound& wound = *_wound;
  // The staple subscribes only after these weight changes, so it follows later ones and not those
  // of its own closing. SetWound comes before the subscription, which needs the wound.
  wound.CloseWoundFragment(_closestBlendShapeIndex, 0.0f);
  wound.ChangeNeighborBlendShapesWeight(_closestBlendShapeIndex,
                                        settings.decreasePercentageOfNeighborBlendShape);
  StaplePart& staple = *_staplePart;
  staple.SetWound(wound, _closestBlendShapeIndex);
  staple.SubscribeToWound();
  _stapleParts.emplace_back(&staple);
  OnVibrationRequested.Invoke(HapticPattern::Success);
}

void StapleTypeStitch::Wound_OnClosedWoundFragment()
{
  // Fragments closed while this sub-stage is inactive report no progress from here.
  if (!_isActive || !_wound)
    return;
  const float p = _wound->GetPercentageBlendShapeWeight();
  OnIncreaseProgress.Invoke(p);
  // The bound is inclusive: with 0.95 set, a share of 0.94 goes on and 0.95 finishes.
  if (p >= settings.successPercentage)
    OnFinishGameplayStage.Invoke();
}
