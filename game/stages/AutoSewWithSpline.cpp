/*
 * Runs a sewing stage: the thread is a spline laid across the wound joint by joint, and dragging
 * the needle pulls the wound closed. Setup picks a direction, builds the spline and resets the
 * input budget; OnStartGameplayStage lays the yarn and only then opens input. After that
 * CustomUpdate turns needle movement into spent budget, UpdateBlendShapes turns the budget into
 * wound weights, and the wound's change event comes back to Wound_OnBlendShapeWeightChanged, which
 * moves the spline points. The point indices depend on _sewDirection, which decides at which end
 * of the spline the needle's extra point sits.
 */
#include "game/stages/AutoSewWithSpline.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/SewingPart.h"
#include "game/stages/Wound.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineNode.h"
#include "platform/spline/TubeGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
// The surface ray starts kJointRaise above a joint, so a length of 5 with a raise of 3 reaches 2
// units below it.
constexpr float kSurfaceRayDistance = 5.0f;
constexpr float kJointRaise = 3.0f;
constexpr float kPointsPerJoint = 50.0f;
constexpr float kGeneralPoints = 100.0f;
} // namespace

// Each joint owns two spline points and the needle one more. With 4 joints there are 9 points: for
// BottomToTop the needle takes 0 and the wound 1 to 8, otherwise the wound takes 0 to 7 and the
// needle 8.
int AutoSewWithSpline::NeedlePointIndex() const
{
  const int n = static_cast<int>(_jointsCenterPoints.size());
  return _sewDirection == SewDirection::BottomToTop ? 0 : 2 * n;
}

// The end is where the needle is placed; BottomToTop uses the bottom reference point for it. A
// missing reference point falls back to the wound's own position, and no wound gives the zero
// vector.
engine::Vec3 AutoSewWithSpline::GetWoundEndPosition() const
{
  const Wound* wound = _wound.Get();
  if (!wound)
    return engine::Vec3(0.0f);
  const auto& point = _sewDirection == SewDirection::BottomToTop ? wound->bottomReferencePoint
                                                                 : wound->topReferencePoint;
  return point ? point->transform().position() : wound->transform().position();
}

engine::Vec3 AutoSewWithSpline::GetWoundStartPosition() const
{
  const Wound* wound = _wound.Get();
  if (!wound)
    return engine::Vec3(0.0f);
  const auto& point = _sewDirection == SewDirection::BottomToTop ? wound->topReferencePoint
                                                                 : wound->bottomReferencePoint;
  return point ? point->transform().position() : wound->transform().position();
}

// Points from start to end, so a needle resting at the end is pulled on past it. With both
// reference points missing the result is zero, which MoveNeedle guards against before dividing.
engine::Vec3 AutoSewWithSpline::GetWoundDirection() const
{
  return GetWoundEndPosition() - GetWoundStartPosition();
}

engine::Vec2 AutoSewWithSpline::GetWoundDirection2D() const
{
  const engine::Vec3 d = GetWoundDirection();
  return {d.x, d.z};
}

void AutoSewWithSpline::InitializeForLevelStart(Level& level)
{
  if (engine::Object* parent = sewingParent.Get())
    for (const auto& child : parent->children())
      child->Destroy();
  _needleScale = engine::Vec3(1.0f) * level.cameraDistance * 1.7f;
  if (engine::Object* needle = needleParent.Get())
    needle->transform().SetLocalScale(_needleScale);
}

void AutoSewWithSpline::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // The old wound's subscription goes before _wound is replaced, otherwise its changes would keep
  // moving points of the new spline.
  _woundConnection.Disconnect();
  _wound = gameplay.wound;
  // Must run while _sewSpline still refers to the previous spline, as the node's connections are
  // looked up on it.
  ClearNeedleNode();
  // A yarn tween still running from the last stage would open input when it completes.
  _layYarnTween.Kill();
  _isActiveInput = false;
  _isStarted = false;
  Wound* wound = _wound.Get();
  if (!wound)
    return;
  _woundConnection = wound->OnBlendShapeWeightChanged.Subscribe(
      [this](int index, float percentage, float actualPercentage)
      { Wound_OnBlendShapeWeightChanged(index, percentage, actualPercentage); });

  _sewSpline.Reset();
  _yarn.Reset();
  engine::Object& part = sewingPartTemplate.Instantiate(scene(), sewingParent.Get());
  if (const SewingPart* sewingPart = part.GetComponentInChildren<SewingPart>(true))
  {
    _sewSpline = sewingPart->sewSpline;
    _yarn = sewingPart->yarn;
  }

  const bool bottomToTop = scene().random().Range(0, 2) == 1;
  _sewDirection = bottomToTop ? SewDirection::BottomToTop : SewDirection::TopToBottom;
  _extraIndexCount = bottomToTop ? 1 : 0;
  if (platform::TubeGenerator* yarn = _yarn.Get())
  {
    // Start and end of the clip coincide, so no yarn shows until the laying tween opens the range
    // from this same end.
    const double d = bottomToTop ? 1.0 : 0.0;
    yarn->SetClipRange(d, d);
  }
  // CreateSpline fills _jointsCenterPoints, whose size sets the input budget in ResetValues.
  CreateSpline();
  ResetValues();
}

void AutoSewWithSpline::ClearNeedleNode()
{
  platform::SplineNode* node = needleNode.Get();
  platform::Spline* spline = _sewSpline.Get();
  if (!node || !spline)
    return;
  for (int i = 0; i < spline->pointCount(); ++i)
    if (node->HasConnection(*spline, i))
      node->RemoveConnection(*spline, i);
}

void AutoSewWithSpline::CreateSpline()
{
  const Wound* wound = _wound.Get();
  const auto& joints = wound->BlendShapeJoints();
  const int n = static_cast<int>(joints.size());
  _jointsCenterPoints.assign(static_cast<size_t>(n), engine::Vec3(0.0f));
  platform::Spline* spline = _sewSpline.Get();
  if (!spline)
    return;
  const std::vector<platform::SplinePoint> defaults(static_cast<size_t>(n));
  spline->SetPoints(defaults);
  for (int j = 0; j < n; ++j)
  {
    const engine::Object* joint = joints[static_cast<size_t>(j)].Get();
    const engine::Vec3 position =
        joint ? joint->transform().position() : wound->transform().position();
    _jointsCenterPoints[static_cast<size_t>(j)] = position + engine::Vec3(0.0f, kJointRaise, 0.0f);
    const float f = wound->GetBlendShapeOpenedPercentage(j);
    // One point for each side of the joint. The surface point found by the first ray is dropped
    // onto the character once more; if that second ray misses, the first point stands.
    for (int s = 0; s < 2; ++s)
      RaycastAndAddPoint(GetSurfacePointForBlendShape(2 * j + s, f), 2 * j + s + _extraIndexCount);
  }
  // The needle's point starts on top of the neighbouring wound point, which must be set by now, so
  // it adds no length until CreateNeedleNode ties it to the needle.
  if (_sewDirection == SewDirection::BottomToTop)
    spline->SetPoint(0, platform::SplinePoint(spline->GetPointPosition(1)));
  else
    spline->SetPoint(2 * n, platform::SplinePoint(spline->GetPointPosition(2 * n - 1)));
}

float AutoSewWithSpline::GetOffset(float percentage) const
{
  const Wound& wound = *_wound;
  const float s = wound.transform().localScale().z;
  const float o = wound.blendShapeOpenedOffset;
  const float c = wound.blendShapeClosedOffset;
  // Distance of a thread point from the joint's centre. A percentage of 0 gives the closed offset
  // and 1 the opened one; the general shape adds its share of the opened offset. With scale 1,
  // opened 0.1, closed 0.02, percentage 0.5 and the general shape at 0, the result is 0.06.
  return s * (c + (o - c) * percentage + wound.GeneralBlendShapePercentage() * o);
}

engine::Vec3 AutoSewWithSpline::GetSurfacePointForBlendShape(int index, float percentage) const
{
  const size_t joint = static_cast<size_t>(index / 2);
  if (!_wound || joint >= _jointsCenterPoints.size())
    return engine::Vec3(0.0f);
  // Even indices lie along the wound's forward axis and odd ones opposite, so 6 and 7 are the two
  // sides of joint 3.
  engine::Vec3 o = GetOffset(percentage) * _wound->transform().forward();
  if (index % 2 == 1)
    o = -o;
  engine::RaycastHit hit;
  if (scene().System<engine::Physics>().Raycast(_jointsCenterPoints[joint] + o, engine::math::kDown,
                                                hit, kSurfaceRayDistance, settings.characterLayer))
    return hit.point;
  return engine::Vec3(0.0f);
}

bool AutoSewWithSpline::RaycastAndAddPoint(const engine::Vec3& origin, int index)
{
  platform::Spline* spline = _sewSpline.Get();
  engine::RaycastHit hit;
  const bool found = scene().System<engine::Physics>().Raycast(
      origin, engine::math::kDown, hit, kStageRayDistance, settings.characterLayer);
  if (spline)
    spline->SetPoint(index, platform::SplinePoint(found ? hit.point : origin));
  return found;
}

void AutoSewWithSpline::SetHintActive(bool active)
{
  if (engine::Object* hint = tutorial.Get())
    hint->SetActive(active);
}

void AutoSewWithSpline::ResetValues()
{
  _isActiveInput = false;
  _isStarted = false;
  const float n = static_cast<float>(_jointsCenterPoints.size());
  // With 4 joints this is 4 * 50 + 100 = 300 units, the worth of a complete pull.
  _totalInputPoint = _remainingInputPoint = n * kPointsPerJoint + kGeneralPoints;
  if (engine::Object* needle = needleParent.Get())
    _initialPosition = needle->transform().position();

  const Wound& wound = *_wound;
  if (engine::Object* hint = tutorial.Get())
  {
    const engine::Transform& w = wound.transform();
    const float a = engine::math::SignedAngle(GetWoundDirection2D(), engine::Vec2(0.0f, -1.0f));
    hint->transform().SetPosition(w.position() + engine::Vec3(0.0f, 0.03f, 0.0f) +
                                  w.forward() * 0.02f);
    hint->transform().SetRotation(engine::math::Euler(0.0f, a + 180.0f, 0.0f));
    hint->transform().SetLocalScale(engine::Vec3(w.localScale().x));
  }
  if (engine::Object* hand = tutorialHandIcon.Get())
    hand->transform().SetRotation(engine::math::Euler(-90.0f, 0.0f, 0.0f));
}

void AutoSewWithSpline::OnStartGameplayStage(bool isCorrectRequiredStage)
{
  if (!_wound)
    return;
  if (isCorrectRequiredStage)
  {
    SetHintActive(true);
    // The stage can be entered again after a stop; the yarn is laid just once per setup.
    if (!_isStarted)
    {
      _isStarted = true;
      UpdateBlendShapes();
      const bool bottomToTop = _sewDirection == SewDirection::BottomToTop;
      engine::Ref<platform::TubeGenerator> yarn = _yarn;
      _layYarnTween = engine::Tween::FromTo(
                          scene(),
                          [yarn, bottomToTop](const float& value)
                          {
                            if (auto* y = yarn.Get())
                            {
                              // The clip opens towards the needle's end: from 1 down to 0 when the
                              // needle's point is the first, from 0 up to 1 when it is the last.
                              if (bottomToTop)
                                y->SetClipFrom(value);
                              else
                                y->SetClipTo(value);
                            }
                          },
                          bottomToTop ? 1.0f : 0.0f, bottomToTop ? 0.0f : 1.0f, kLayYarnDuration)
                          .SetEase(engine::Ease::Linear)
                          .SetOwner(*this)
                          .OnComplete(
                              [this]
                              {
                                // Input opens only now, so a drag made while the yarn is still
                                // being laid has no effect.
                                _isActiveInput = true;
                                CreateNeedleNode();
                                engine::Object* needle = needleParent.Get();
                                if (!needle)
                                  return;
                                engine::Transform& t = needle->transform();
                                // Pulses until the needle is grabbed: MoveNeedle then kills the
                                // endless sequence and restores the scale.
                                _needleScaleTween =
                                    engine::Sequence::Create(*this)
                                        .Append(engine::Tween::Scale(t, _needleScale * 1.2f, 0.5f)
                                                    .SetEase(engine::Ease::Linear))
                                        .Append(engine::Tween::Scale(t, _needleScale, 0.5f)
                                                    .SetEase(engine::Ease::Linear))
                                        .SetLoops(-1);
                              });
    }
  }
  // Set on each entry, so a button already held when the stage begins counts as a grab.
  _isFirstMove = true;
  SetNeedlePositionAndRotation();
}

void AutoSewWithSpline::CreateNeedleNode()
{
  platform::Spline* spline = _sewSpline.Get();
  platform::SplineNode* node = needleNode.Get();
  if (!spline)
    return;
  const int index = NeedlePointIndex();
  spline->SetPoint(index, platform::SplinePoint(engine::Vec3(0.0f)));
  if (node)
    node->AddConnection(*spline, index);
}

void AutoSewWithSpline::SetNeedlePositionAndRotation()
{
  engine::Object* needle = needleParent.Get();
  if (!needle)
    return;
  const engine::Vec3 e = GetWoundEndPosition();
  engine::RaycastHit hit;
  const bool found = scene().System<engine::Physics>().Raycast(
      e + engine::math::kUp, engine::math::kDown, hit, kStageRayDistance, settings.characterLayer);
  const float y = found ? hit.point.y : e.y + 0.1f;
  OnPlaceTool.Invoke(*needle, engine::Vec3(e.x, y, e.z), 1.0f);
  const float a = engine::math::SignedAngle(GetWoundDirection2D(), engine::Vec2(0.0f, -1.0f));
  needle->transform().SetRotation(engine::math::Euler(0.0f, a, 0.0f));
}

void AutoSewWithSpline::CustomUpdate(bool isActive, bool isCorrectRequiredStage)
{
  if (!isActive || !isCorrectRequiredStage || !_isActiveInput || !_wound)
    return;
  // MoveNeedle returns a share of the whole pull: with a budget of 300, a result of 0.1 spends 30
  // units. The last step may take the remainder below 0, which the clamps in UpdateBlendShapes
  // absorb.
  const float a = MoveNeedle();
  _remainingInputPoint -= a * _totalInputPoint;
  UpdateBlendShapes();
  if (a > 0.0f)
    OnIncreaseProgress.Invoke((_totalInputPoint - _remainingInputPoint) / _totalInputPoint);
  if (_remainingInputPoint <= 0.0f)
  {
    const int n = static_cast<int>(_jointsCenterPoints.size());
    const bool bottomToTop = _sewDirection == SewDirection::BottomToTop;
    platform::Spline* spline = _sewSpline.Get();
    // Read after UpdateBlendShapes, as moving the points can shift their percentages. Clipping at
    // the wound point beside the needle hides the stretch that led up to the needle.
    const double p = spline ? spline->GetPointPercent(bottomToTop ? 1 : 2 * n - 1) : 1.0;
    if (platform::TubeGenerator* yarn = _yarn.Get())
    {
      if (bottomToTop)
        yarn->SetClipRange(p, 1.0);
      else
        yarn->SetClipRange(0.0, p);
    }
    OnFinishGameplayStage.Invoke();
  }
  const float now = time().time();
  if (a > 0.01f && now - _lastHapticTime >= settings.hapticInterval)
  {
    OnVibrationRequested.Invoke(HapticPattern::LightImpact);
    _lastHapticTime = now;
  }
}

float AutoSewWithSpline::MoveNeedle()
{
  engine::Object* needle = needleParent.Get();
  if (!needle)
    return 0.0f;
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(settings.needleOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return 0.0f;
  engine::Transform& t = needle->transform();
  // A press, or a button held since before the first move, starts a new pull from the needle's
  // current position. The distance pulled restarts at 0, so the whole way can be covered in
  // several drags.
  if (InputHandler::GetMouseButtonDown() || (InputHandler::GetMouseButton() && _isFirstMove))
  {
    SetHintActive(false);
    _isFirstMove = false;
    _clickedPosition = hit.point;
    _lastNeedlePosition = t.position();
    _lastDot = 0.0f;
    _needleScaleTween.Kill();
    t.SetLocalScale(_needleScale);
  }
  if (!InputHandler::IsPointerOverScene())
    return 0.0f;

  const engine::Vec3 d = GetWoundDirection();
  const float length = glm::length(d);
  if (length <= 0.0f)
    return 0.0f;
  const engine::Vec3 n = d / length;
  // Only the part of the drag along the wound's direction counts, and just while it exceeds the
  // furthest value of this pull; dragging back or sideways earns nothing.
  const float dot = std::max(0.0f, glm::dot(n, hit.point - _clickedPosition));
  float m = 0.0f;
  if (dot > _lastDot)
  {
    // Half the drag goes forward and half up: a drag of 2 aims 1 along and 1 above the position at
    // the grab. The needle covers a share of the way each frame, and progress counts the distance
    // really moved, times 3.
    const engine::Vec3 target = _lastNeedlePosition + dot * (n + engine::math::kUp) / 2.0f;
    const engine::Vec3 before = t.position();
    t.SetPosition(engine::math::Lerp(before, target, time().deltaTime() * kNeedleFollow));
    m = 3.0f * engine::math::Distance(before, t.position());
    _lastDot = dot;
  }
  // For a wound of length 2, a step of 0.1 returns 0.15.
  return m / length;
}

void AutoSewWithSpline::UpdateBlendShapes()
{
  Wound& wound = *_wound;
  const float c = _totalInputPoint - _remainingInputPoint;
  const int last = wound.GeneralBlendShapeIndex();
  // Only the general shape's own weight: every fragment is set just below, and its update moves
  // the fragment's spline points with the general shape's new weight (a second update of every
  // fragment, made before, would be overwritten point for point).
  if (last >= 0)
    wound.SetBlendShapeWeight(last, engine::math::Clamp(100.0f - c, 0.0f, 100.0f), false);
  const int n = wound.WoundFragmentCount();
  const bool bottomToTop = _sewDirection == SewDirection::BottomToTop;
  // Fragments close one after another with an overlap, the one farthest from the needle first.
  // With 4 fragments and 220 of 300 units left, k = 0 to 2 stay at 100 and k = 3 is at 70; with
  // 150 left, k = 3 is at 0, k = 2 at 50 and the others still at 100.
  for (int k = 0; k < n; ++k)
  {
    const float w = engine::math::Clamp(
        _remainingInputPoint - kPointsPerJoint * static_cast<float>(k), 0.0f, 100.0f);
    wound.SetBlendShapeWeight(bottomToTop ? k : n - 1 - k, w, false);
  }
}

void AutoSewWithSpline::Wound_OnBlendShapeWeightChanged(int index, float, float actualPercentage)
{
  platform::Spline* spline = _sewSpline.Get();
  // The general shape's own event moves no point (its weight shows in every fragment's).
  if (!spline || !_wound || index < 0 || static_cast<size_t>(index) >= _jointsCenterPoints.size() ||
      index >= _wound->WoundFragmentCount())
    return;
  for (int s = 0; s < 2; ++s)
  {
    const int k = 2 * index + s;
    const engine::Vec3 pos = GetSurfacePointForBlendShape(k, actualPercentage);
    const int point = k + _extraIndexCount;
    spline->SetPointPosition(point, pos);
    const float h = GetOffset(actualPercentage) * 1.5f;
    const engine::Vec3 up = pos + engine::Vec3(0.0f, h, 0.0f);
    const engine::Vec3 down = pos - engine::Vec3(0.0f, 0.005f, 0.0f);
    // The two sides swap the raised and the lowered tangent, so successive stretches of thread
    // alternate between arching up and dipping slightly under the surface.
    if (s == 0)
      spline->SetPointTangents(point, down, up);
    else
      spline->SetPointTangents(point, up, down);
  }
}

// Puts the needle back where ResetValues found it, before the stage had placed it on the wound.
void AutoSewWithSpline::OnStopGameplayStage()
{
  if (engine::Object* needle = needleParent.Get())
  {
    needle->transform().SetPosition(_initialPosition);
    needle->SetActive(false);
  }
  SetHintActive(false);
}
