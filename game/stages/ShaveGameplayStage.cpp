/*
 * Drives a shaver over the skin and cuts the hair near it until none is left. Level start scales
 * the tool, gameplay start picks up the hair and the wound position, and stage start places the
 * tool from that position. Each frame then moves the shaver first and cuts around its new
 * position, with the hair controller reporting back through callbacks.
 */
#include "game/stages/ShaveGameplayStage.h"

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/HairController.h"
#include "game/stages/ToolPlacement.h"
#include "game/stages/Wound.h"

#include <limits>

namespace
{
// Share of the remaining gap closed per second of frame time: at 60 frames a second, 20 / 60
// closes about a third of it each frame.
constexpr float kFollowSpeed = 20.0f;
} // namespace

void ShaveGameplayStage::InitializeForLevelStart(Level& level)
{
  // The scale is proportional to the camera distance: a distance of 0.5 gives 0.85 on each axis.
  if (engine::Object* shaver = shaverTransform.Get())
    shaver->transform().SetLocalScale(engine::Vec3(1.0f) * level.cameraDistance * 1.7f);
}

void ShaveGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // A gameplay without hair leaves nothing to shave (not the previous gameplay's field).
  hairController.Reset();
  engine::Object* hair = gameplay.hairController.Get();
  HairController* controller = hair ? hair->GetComponent<HairController>() : nullptr;
  if (!controller)
    return;
  hairController = controller;
  if (engine::Object* shaver = shaverTransform.Get())
    _initialPosition = shaver->transform().position();
  const Wound* wound = gameplay.wound.Get();
  const engine::Object* bottom = wound ? wound->bottomReferencePoint.Get() : nullptr;
  // Falls back from the wound's bottom point to the wound itself, then to the hair object, which
  // is known to exist here.
  _woundBottomPosition = bottom  ? bottom->transform().position()
                         : wound ? wound->transform().position()
                                 : hair->transform().position();
}

void ShaveGameplayStage::OnStartGameplayStage()
{
  // Cleared before the early return, so a stage started with its shaver already placed can finish
  // again.
  _hasFinished = false;
  engine::Object* shaver = shaverTransform.Get();
  if (IsPlaced() || !shaver)
    return;
  PlaceTool(*shaver, _woundBottomPosition + kToolAboveWound, 1.0f);
}

void ShaveGameplayStage::OnStopGameplayStage()
{
  engine::Object* shaver = shaverTransform.Get();
  if (!shaver)
    return;
  shaver->transform().SetPosition(_initialPosition);
  shaver->SetActive(false);
}

void ShaveGameplayStage::Update()
{
  if (!IsActive() || !IsPlaced() || !shaverTransform)
    return;
  MoveShaver();
  HairController* controller = hairController.Get();
  if (!controller)
    return;
  controller->CutHair(
      shaverTransform->transform().position(), settings.shaveRadius,
      [this](float progress) { IncreaseProgress(progress); },
      [this] { HairController_OnHairCut(); });
  // Tested every frame rather than on the last cut: if the hair runs out while another stage is
  // required, this one finishes once it becomes the required one.
  if (IsCorrectRequriedStage() && !_hasFinished && controller->ActiveHairCount() <= 0)
  {
    _hasFinished = true;
    // The strands around the shave area, which never count, fall with the last one that does:
    // no hair is left standing on the skin of a stage that is done.
    controller->CutHair(shaverTransform->transform().position(),
                        std::numeric_limits<float>::infinity(), nullptr, nullptr);
    // The sweep above passes no callbacks, so it adds no progress or vibration and the particles
    // are started here.
    if (engine::ParticleSystem* particle = hairParticle.Get())
      particle->Play();
    FinishGameplayStage();
  }
}

void ShaveGameplayStage::MoveShaver()
{
  if (!InputHandler::IsPointerOverScene())
    return;
  engine::RaycastHit hit;
  // The second ray is cast only when the first misses, so the shave area wins even if the move
  // surface is nearer. When both miss, the shaver stays put.
  if (!InputHandler::RaycastWithMousePosition(settings.shaverOffset, hit, kStageRayDistance,
                                              settings.shaveAreaLayer) &&
      !InputHandler::RaycastWithMousePosition(settings.shaverOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return;
  engine::Transform& shaver = shaverTransform->transform();
  const float t = time().deltaTime() * kFollowSpeed;
  shaver.SetPosition(engine::math::Lerp(shaver.position(), hit.point, t));
  shaver.SetRotation(engine::math::Slerp(
      shaver.rotation(), engine::math::FromToRotation(engine::math::kUp, hit.normal), t));
}

void ShaveGameplayStage::HairController_OnHairCut()
{
  if (engine::ParticleSystem* particle = hairParticle.Get())
    particle->Play();
  const float now = time().time();
  // Particles play on every call, vibration is throttled: with an interval of 0.1, cuts at 1.00,
  // 1.05 and 1.12 seconds vibrate at the first and third.
  if (now - _lastHapticTime >= settings.hapticInterval)
  {
    Vibrate(HapticPattern::LightImpact);
    _lastHapticTime = now;
  }
}
