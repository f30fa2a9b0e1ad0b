/*
 * Turns a finger drag into a cut. Update calls MoveLance, which projects the drag onto the wound's
 * axis, moves the lance towards that point and passes its new position to the wound through
 * CutWound. The wound answers through events subscribed in InitializeForGameplayStart, and the
 * handler of opened fragments counts them, reports progress and either finishes the stage or
 * leaves that to Update. InitializeForGameplayStart has to run before OnStartGameplayStage,
 * because placement uses the start position it sets.
 */
#include "game/stages/LanceCutGameplayStage.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/Wound.h"

#include <cmath>

namespace
{

float HorizontalDistance(const engine::Vec3& a, const engine::Vec3& b)
{
  return engine::math::Distance(engine::Vec2(a.x, a.z), engine::Vec2(b.x, b.z));
}
} // namespace

engine::Vec3 LanceCutGameplayStage::CutStart() const
{
  const Wound* wound = _wound.Get();
  if (!wound)
    return engine::Vec3(0.0f);
  const auto& point = _cutDirection == CutDirection::BottomToTop ? wound->bottomReferencePoint
                                                                 : wound->topReferencePoint;
  return point ? point->transform().position() : wound->transform().position();
}

engine::Vec3 LanceCutGameplayStage::CutEnd() const
{
  const Wound* wound = _wound.Get();
  if (!wound)
    return engine::Vec3(0.0f);
  const auto& point = _cutDirection == CutDirection::BottomToTop ? wound->topReferencePoint
                                                                 : wound->bottomReferencePoint;
  return point ? point->transform().position() : wound->transform().position();
}

void LanceCutGameplayStage::InitializeForLevelStart(Level& level)
{
  // Replaces the scale in proportion to the camera distance: at 0.5 it becomes 0.85.
  if (engine::Object* lance = lanceTransform.Get())
    lance->transform().SetLocalScale(engine::Vec3(1.0f) * level.cameraDistance * 1.7f);
}

void LanceCutGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // Disconnected before the early return below, so an earlier gameplay's wound no longer adds to
  // the count even when there is no new wound.
  _openedConnection.Disconnect();
  _touchedConnection.Disconnect();
  _isFinishPending = false;
  _wound = gameplay.wound;
  Wound* wound = _wound.Get();
  if (!wound)
    return;
  _openedConnection =
      wound->OnOpenedWoundFragment.Subscribe([this] { Wound_OnWoundFragmentOpened(); });
  const GameData* data = GetGameData();
  if (data && data->isPlayBloodParticleAtLanceCut)
    _touchedConnection =
        wound->OnTouchedWoundFragment.Subscribe([this] { Wound_PlayBloodParticle(); });
  if (engine::Object* lance = lanceTransform.Get())
    _initialPosition = lance->transform().position();
  _openedFragmentCount = 0;
  _cutDirection =
      scene().random().Range(0, 2) == 1 ? CutDirection::BottomToTop : CutDirection::TopToBottom;
  // CutStart reads _wound and _cutDirection, so both have to be set first.
  _lastLancePosition = CutStart();
}

void LanceCutGameplayStage::OnStartGameplayStage()
{
  engine::Object* lance = lanceTransform.Get();
  if (IsPlaced() || !lance || !_wound)
    return;
  _isFirstMove = true;
  // The ray starts one unit above the cut's start and looks down for the skin; without a hit the
  // lance is placed 0.1 above the start.
  engine::RaycastHit hit;
  const bool found = scene().System<engine::Physics>().Raycast(
      _lastLancePosition + engine::math::kUp, engine::math::kDown, hit, kStageRayDistance,
      settings.characterLayer);
  const float y = found ? hit.point.y : _lastLancePosition.y + 0.1f;
  PlaceTool(*lance, engine::Vec3(_lastLancePosition.x, y, _lastLancePosition.z), 1.0f);
}

void LanceCutGameplayStage::OnStopGameplayStage()
{
  engine::Object* lance = lanceTransform.Get();
  if (!lance)
    return;
  lance->transform().SetPosition(_initialPosition);
  lance->SetActive(false);
}

void LanceCutGameplayStage::Update()
{
  if (!IsActive())
    return;
  if (_isFinishPending && IsCorrectRequriedStage())
  {
    _isFinishPending = false;
    FinishGameplayStage();
    return;
  }
  if (IsPlaced() && _wound && lanceTransform)
    MoveLance();
}

void LanceCutGameplayStage::MoveLance()
{
  engine::Transform& lance = lanceTransform->transform();
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(settings.lanceOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return;
  // Each press sets a new anchor. The first frame with a hit does so too, since without a press
  // _clickedPosition would still hold the point of an earlier drag.
  if (InputHandler::GetMouseButtonDown() || _isFirstMove)
  {
    _isFirstMove = false;
    _clickedPosition = hit.point;
    _lastLancePosition = lance.position();
    _lastDot = 0.0f;
  }
  if (!InputHandler::IsPointerOverScene())
    return;

  const engine::Vec3 start = CutStart();
  const engine::Vec3 end = CutEnd();
  const engine::Vec3 d = end - start;
  const engine::Vec3 n = engine::math::Normalized(d);
  // Signed length of the drag along the cut, positive towards its end: with n = (0, 0, 1), a drag
  // of (0.03, 0, 0.04) gives 0.04 and the sideways part is dropped.
  const float dot = glm::dot(n, hit.point - _clickedPosition);
  engine::Vec3 step = dot * n;
  // The step counts from the anchor, so the distance left to the end ahead caps it: a step of 0.10
  // with 0.06 left is scaled by 0.6. The division is reached only when length exceeds the limit,
  // so length is not 0 there.
  const float limit = HorizontalDistance(_lastLancePosition, dot > 0.0f ? end : start);
  const float length = glm::length(step);
  if (length > limit)
    step *= limit / length;

  engine::Vec3 target = _lastLancePosition + step;
  engine::RaycastHit skin;
  // Only the height comes from the skin; on a miss the target keeps its height along the axis.
  if (scene().System<engine::Physics>().Raycast(target + engine::Vec3(0.0f, 2.0f, 0.0f),
                                                engine::math::kDown, skin, kStageRayDistance,
                                                settings.characterLayer))
    target.y = skin.point.y;
  const float dt = time().deltaTime();
  lance.SetPosition(engine::math::Lerp(lance.position(), target, dt * settings.lanceSpeed));

  // Turning waits for more than 0.001 of travel, which keeps finger jitter from flipping the
  // lance. _lastDot changes only then, so slow drags add up until they pass it.
  if (std::abs(dot - _lastDot) > 0.001f)
  {
    const float a = engine::math::SignedAngle(engine::Vec2(d.x, d.z), engine::Vec2(0.0f, -1.0f));
    lance.SetRotation(engine::math::Euler(0.0f, dot > _lastDot ? a + 180.0f : a, 0.0f));
    _lastDot = dot;
  }

  CutWound();

  _vibrationTimer += dt;
  if (_vibrationTimer > kVibrationInterval)
  {
    _vibrationTimer = 0.0f;
    Vibrate(HapticPattern::LightImpact);
  }
}

void LanceCutGameplayStage::CutWound()
{
  if (IsCorrectRequriedStage())
    _wound->FindAndOpenCloseBlendShape(lanceTransform->transform().position());
}

void LanceCutGameplayStage::Wound_OnWoundFragmentOpened()
{
  Wound* wound = _wound.Get();
  if (!wound)
    return;
  ++_openedFragmentCount;
  const int count = wound->WoundFragmentCount();
  // 3 of 4 opened gives 0.75; the test keeps a wound without fragments from dividing by zero.
  IncreaseProgress(count > 0 ? static_cast<float>(_openedFragmentCount) / static_cast<float>(count)
                             : 1.0f);
  if (_openedFragmentCount != count)
    return;
  wound->OpenGeneralBlendShape();
  // An opening completes 0.7 s after the lance touched the joint; the stage may have been
  // stopped in between (another tool chosen), and a stage that is not running must not finish.
  if (IsActive() && IsCorrectRequriedStage())
    FinishGameplayStage();
  else
    _isFinishPending = true;
}

void LanceCutGameplayStage::Wound_PlayBloodParticle()
{
  if (engine::ParticleSystem* particle = bloodParticle.Get())
    particle->Play();
}
