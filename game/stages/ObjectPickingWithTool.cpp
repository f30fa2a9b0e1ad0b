/*
 * Drives the pliers through searching, pulling and carrying, told apart by two flags. Both
 * _isSnapped and _isPullingGlass are false while the tip looks for an object, both are true from
 * SnapToGlass until PullGlass has worked it loose, and only _isSnapped stays true while it is
 * carried. CustomUpdate runs either MovePliers or PullGlass in a frame, then tries the tray when
 * the finger lifts. A held object is a child of plierTip, so it moves because the pliers move.
 */
#include "game/stages/ObjectPickingWithTool.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/GlassShard.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <string>

namespace
{
constexpr float kMoveSpeed = 20.0f;
constexpr float kPullSpeed = 15.0f;
constexpr float kToolLift = 0.1f;
constexpr float kToolPlacementSeconds = 1.0f;
} // namespace

void ObjectPickingWithTool::SetPullResistance(int resistance)
{
  // PullGlass divides by this value: zero would give no usable target, and a negative one would
  // turn the pull around.
  if (resistance <= 0)
  {
    engine::Log::Warning("ObjectPickingWithTool: pull resistance " + std::to_string(resistance) +
                         " must be above 0; " + std::to_string(static_cast<int>(pullResistance)) +
                         " is kept");
    return;
  }
  pullResistance = static_cast<float>(resistance);
}

void ObjectPickingWithTool::InitializeForLevelStart(Level& level)
{
  // Kept as a member because the carrying size is derived from it and because starts, stops and
  // free movement restore it. A camera distance of 2 gives 3.4 on each axis.
  _placedScale = engine::Vec3(1.0f) * level.cameraDistance * 1.7f;
  if (engine::Object* pliers = plierParent.Get())
    pliers->transform().SetLocalScale(_placedScale);
}

void ObjectPickingWithTool::InitializeForGameplayStart(const Gameplay& gameplay)
{
  if (!gameplay.glassParent)
    return;
  ObjectPicking::InitializeForGameplayStart(gameplay);
  // Touches stay ignored until OnStartGameplayStage switches the input on.
  _isActiveInput = false;
}

void ObjectPickingWithTool::OnStartGameplayStage()
{
  PrepareTrayAndCount();
  // An earlier run may have left the pliers at _pulledUpScale, which PullGlass sets when an object
  // comes free.
  if (engine::Object* pliers = plierParent.Get())
    pliers->transform().SetLocalScale(_placedScale);
  _pulledUpScale = _placedScale / _glassScaleFactor;
  _isFirstMove = true;
  _isActiveInput = true;
  if (_isEmptyFinishPending)
    return; // nothing to pick: no tray, no pliers
  ToggleTray(true);
  // Without pliers or a wound there is no flight whose end could report the placement, so it is
  // reported at once.
  engine::Object* pliers = plierParent.Get();
  const Wound* wound = _wound.Get();
  // The pliers are in place (the stage's IsPlaced) when this flight ends, not before.
  if (pliers && wound)
    OnPlaceTool.Invoke(*pliers, wound->transform().position() + engine::Vec3(0.0f, kToolLift, 0.0f),
                       kToolPlacementSeconds);
  else
    OnChangedIsPlaced.Invoke(true);
}

void ObjectPickingWithTool::OnStopGameplayStage()
{
  // Must come before the pliers are deactivated: an object still parented to the tip would vanish
  // with them.
  LetGoOfHeldObject();
  KillTrayTween();
  if (engine::Object* tray = trayTransform.Get())
    tray->SetActive(false);
  if (engine::Object* pliers = plierParent.Get())
    pliers->SetActive(false);
}

void ObjectPickingWithTool::LetGoOfHeldObject()
{
  // _currentGlass alone may be just the nearest object, still lying untouched; only _isSnapped
  // says that it is held and has a grabbed pose to return to.
  if (GlassShard* glass = _currentGlass.Get(); glass && _isSnapped)
  {
    engine::Object& object = glass->object();
    object.SetParent(_glassParent.Get(), true);
    object.transform().SetPosition(_grabbedFromPosition);
    object.transform().SetRotation(_grabbedFromRotation);
  }
  _currentGlass.Reset();
  _isSnapped = false;
  _isPullingGlass = false;
  RotateTips(kMaxJawAngle);
  if (engine::Object* pliers = plierParent.Get())
    pliers->transform().SetLocalScale(_placedScale);
}

void ObjectPickingWithTool::CustomUpdate(bool isActive, bool isCorrectRequiredStage)
{
  if (!isActive || !_isActiveInput || !isCorrectRequiredStage || !plierParent || !plierTip)
    return;
  if (FinishIfNothingToPick(isActive, isCorrectRequiredStage))
    return;
  // The pliers grab and follow the finger only once their flight to the wound has ended.
  if (!PliersInPlace())
    return;
  if (!_isPullingGlass)
    MovePliers();
  else
  {
    const float pulled = PullGlass();
    const float now = time().time();
    // Pulses come only while the pull really advances, and at least hapticInterval apart.
    // _lastHapticTime starts far in the past, so the first pulse is not held back.
    if (pulled > 0.01f && now - _lastHapticTime >= settings.hapticInterval)
    {
      OnVibrationRequested.Invoke(HapticPattern::LightImpact);
      _lastHapticTime = now;
    }
  }
  // The pull flag is read after PullGlass has run, so an object that comes free in the very frame
  // of the lift can already be dropped. PlaceGlassOnTray checks for itself that the object is held
  // and not merely nearest.
  if (InputHandler::GetMouseButtonUp() && _currentGlass && !_isPullingGlass)
  {
    PlaceGlassOnTray();
    OnVibrationRequested.Invoke(HapticPattern::LightImpact);
  }
}

bool ObjectPickingWithTool::PliersInPlace() const
{
  // The owning stage flies the pliers in (OnPlaceTool) and knows when they have arrived; without
  // one nothing flies them.
  const auto* stage = GetComponentInParent<BaseGameplayStage>();
  return !stage || stage->IsPlaced();
}

float ObjectPickingWithTool::GetDistanceToTip(const engine::Vec3& point) const
{
  const engine::Vec3 tip = plierTip ? plierTip->transform().position() : engine::Vec3(0.0f);
  // Height does not count: a point at (3, 9, 4) is 5 away from a tip at the origin.
  return engine::math::Distance(engine::Vec2(point.x, point.z), engine::Vec2(tip.x, tip.z));
}

GlassShard* ObjectPickingWithTool::GetClosestGlass() const
{
  const engine::Object* parent = _glassParent.Get();
  if (!parent)
    return nullptr;
  GlassShard* closest = nullptr;
  // Has no meaning until closest is set; the first usable child is taken whatever its distance.
  float best = 0.0f;
  for (const auto& child : parent->children())
  {
    if (!child->activeSelf() || child->IsDestroyed())
      continue;
    GlassShard* shard = ShardOf(*child);
    if (!shard)
      continue;
    const float distance = GetDistanceToTip(shard->ReferencePosition());
    // On equal distances the later child wins.
    if (!closest || distance <= best)
    {
      closest = shard;
      best = distance;
    }
  }
  return closest;
}

float ObjectPickingWithTool::JawAngle(float distance) const
{
  const float span = settings.expandMaxTreshold - settings.expandMinTreshold;
  // Equal thresholds leave no ramp: the jaws are closed up to the threshold and fully open past it.
  if (span == 0.0f)
    return distance > settings.expandMaxTreshold ? kMaxJawAngle : 0.0f;
  // The ramp begins at expandMaxTreshold and is one span long. With thresholds of 0.1 and 0.3, a
  // distance of 0.4 gives 5 x 0.1 / 0.2 = 2.5 degrees, and 0.5 or more gives the full 5.
  return std::clamp(kMaxJawAngle * (distance - settings.expandMaxTreshold) / span, 0.0f,
                    kMaxJawAngle);
}

void ObjectPickingWithTool::RotateTips(float rotationAmount)
{
  if (engine::Object* left = plierLeft.Get())
    left->transform().SetLocalEulerAngles(engine::Vec3(0.0f, -rotationAmount, 0.0f));
  if (engine::Object* right = plierRight.Get())
    right->transform().SetLocalEulerAngles(engine::Vec3(0.0f, rotationAmount, 0.0f));
}

void ObjectPickingWithTool::MovePliers()
{
  if (!InputHandler::GetMouseButton() || !InputHandler::IsPointerOverScene())
    return;
  // The search stops once something is held; otherwise passing near another object would swap the
  // one in the pliers.
  if (!_isSnapped)
    _currentGlass = GetClosestGlass();
  GlassShard* current = _currentGlass.Get();
  engine::Transform& pliers = plierParent->transform();

  engine::RaycastHit target;
  bool hasTarget = false;
  engine::RaycastHit moveHit;
  if (InputHandler::RaycastWithMousePosition(settings.plierOffset, moveHit, kStageRayDistance,
                                             settings.moveAreaLayer))
  {
    target = moveHit;
    hasTarget = true;
    if (current && !_isSnapped)
      RotateTips(JawAngle(
          engine::math::Distance(plierTip->transform().position(), current->ReferencePosition())));
  }
  engine::RaycastHit glassHit;
  if (!_isSnapped &&
      InputHandler::RaycastWithMousePosition(settings.plierOffset, glassHit, kStageRayDistance,
                                             settings.glassLayerMask))
  {
    // A hit on the glass layer replaces the move-area point, so the free pliers head for the
    // object's surface.
    target = glassHit;
    hasTarget = true;
    // The ray only has to hit the glass layer. What gets grabbed is current, the object nearest to
    // the tip, which need not be the one that was hit.
    if (current && GetDistanceToTip(current->ReferencePosition()) <= settings.snapRange)
    {
      SnapToGlass();
      // Leaves at once, since the movement below would pull the pliers away from the pose
      // SnapToGlass has just given them.
      return;
    }
  }
  if (!hasTarget)
    return;

  engine::Vec3 point = target.point;
  if (_isSnapped)
  {
    // While carrying, the finger sets only x and z. The height comes from the tray, with a lift
    // divided by the same factor as the pliers' carrying size, so both grow together.
    const float trayY = trayTransform ? trayTransform->transform().position().y : point.y;
    point.y = trayY + kCarryLift / _glassScaleFactor;
  }
  else
    pliers.SetLocalScale(_placedScale);
  pliers.SetPosition(engine::math::Lerp(pliers.position(), point, time().deltaTime() * kMoveSpeed));
}

void ObjectPickingWithTool::SnapToGlass()
{
  GlassShard* glass = _currentGlass.Get();
  if (!glass)
    return;
  _isSnapped = true;
  _isPullingGlass = true;
  // The pull reference of the previous object belongs to where that one lay: every grab takes a
  // fresh one on its first pull frame.
  _isFirstMove = true;
  // This point and the pose below are recorded before anything moves: PullGlass measures the way
  // out from the first, and a stop restores the second.
  _initialCurrentGlassPosition = glass->ReferencePosition();
  _grabbedFromPosition = glass->transform().position();
  _grabbedFromRotation = glass->transform().rotation();

  engine::Transform& pliers = plierParent->transform();
  engine::Transform& tip = plierTip->transform();
  const engine::Vec3 rootInTip = tip.InverseTransformPoint(pliers.position());
  const engine::Object* point = glass->referencePoint.Get();
  const engine::Transform& reference = point ? point->transform() : glass->transform();
  pliers.SetRotation(engine::math::LookRotation(reference.forward(), reference.up()));
  pliers.SetPosition(reference.position() + rootInTip);
  RotateTips(kGripJawAngle);
  // Done last, because an object already parented to the tip would be dragged along by the
  // alignment above.
  glass->object().SetParent(plierTip.Get(), true);
}

float ObjectPickingWithTool::PullGlass()
{
  // If the object is gone in mid-pull, both flags are cleared and the pliers go back to searching.
  GlassShard* glass = _currentGlass.Get();
  if (!glass)
  {
    _isPullingGlass = false;
    _isSnapped = false;
    return 0.0f;
  }
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(settings.plierOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return 0.0f;
  engine::Transform& pliers = plierParent->transform();
  // A new press takes its reference from where the pliers stand now, so the pull resumes there in
  // several strokes without jumping back. _isFirstMove covers a grab made with the finger already
  // down.
  if (InputHandler::GetMouseButtonDown() || (InputHandler::GetMouseButton() && _isFirstMove))
  {
    _isFirstMove = false;
    _clickedPosition = hit.point;
    _lastPlierPosition = pliers.position();
    _lastDot = 0.0f;
  }
  if (!InputHandler::IsPointerOverScene())
    return 0.0f;

  const engine::Vec3 u = glass->PullDirection();
  // Only the part of the drag along the pull direction counts. With u = (1, 0, 0), a drag of (0.2,
  // 0, 0.3) gives p = 0.2, and at resistance 10 the target lies 0.02 along u and 0.02 up. A finger
  // held still leaves p unchanged, which also halts the pliers short of their target.
  const float p = std::max(0.0f, glm::dot(u, hit.point - _clickedPosition));
  if (p <= _lastDot)
    return 0.0f; // the tool only advances; dragging back does nothing
  const engine::Vec3 target = _lastPlierPosition + p * (u + engine::math::kUp) / pullResistance;
  const engine::Vec3 before = pliers.position();
  pliers.SetPosition(engine::math::Lerp(before, target, time().deltaTime() * kPullSpeed));
  _lastDot = p;

  // Measured on the object itself, not on the finger or the target, so the smoothed movement has
  // to have really carried it that far.
  if (engine::math::Distance(glass->ReferencePosition(), _initialCurrentGlassPosition) >=
      kPulledOutDistance)
  {
    _isPullingGlass = false;
    pliers.SetLocalScale(_pulledUpScale);
    return 0.0f;
  }
  const float length = glm::length(u);
  // A measure of this frame's movement for the vibration test in CustomUpdate: with u of length 1,
  // a step of 0.01 returns 0.03, above the 0.01 needed there. A zero direction returns 0 instead
  // of dividing by it.
  return length > 0.0f ? 3.0f * engine::math::Distance(before, pliers.position()) / length : 0.0f;
}

void ObjectPickingWithTool::PlaceGlassOnTray()
{
  engine::RaycastHit hit;
  GlassShard* glass = _currentGlass.Get();
  // When the ray misses the tray, _isSnapped stays true and the object remains in the pliers for
  // another try.
  if (!glass || !_isSnapped ||
      !InputHandler::RaycastWithMousePosition(settings.plierOffset, hit, kStageRayDistance,
                                              settings.trayLayerMask))
    return;
  // With this cleared, the next MovePliers that finds a target searches again and returns the
  // pliers to _placedScale.
  _isSnapped = false;
  PutOnTray(glass->object(), hit.point);
  glass->transform().SetLocalEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
  _currentGlass.Reset();
  RotateTips(kMaxJawAngle);
  ReportPlacement();
}
