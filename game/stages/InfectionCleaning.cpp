#include "game/stages/InfectionCleaning.h"

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/Infection.h"
#include "game/stages/ToolPlacement.h"
#include "game/stages/Wound.h"

namespace
{
constexpr float kFollowSpeed = 20.0f;

bool IsGone(const engine::Ref<Infection>& infection)
{
  const Infection* blob = infection.Get();
  // The order matters: a null or destroyed blob is caught before object() is called on it.
  return !blob || blob->IsDestroyed() || !blob->object().activeSelf() ||
         blob->object().IsDestroyed();
}
} // namespace

void InfectionCleaning::InitializeForLevelStart(Level& level)
{
  // Sets all three axes alike and replaces the former scale: a camera distance of 0.5 gives 0.85.
  if (engine::Object* cleaner = cleanerTransform.Get())
    cleaner->transform().SetLocalScale(engine::Vec3(1.0f) * level.cameraDistance * 1.7f);
}

void InfectionCleaning::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // A gameplay without blobs leaves nothing to clean (not the previous gameplay's blobs).
  _infections.clear();
  engine::Object* parent = gameplay.infectionParent.Get();
  // The cleaner goes to this gameplay's wound, whether it has blobs or not: a stage selected in
  // a gameplay that does not use it still works where the camera looks.
  if (const Wound* wound = gameplay.wound.Get())
    _woundPosition = wound->transform().position();
  else if (parent)
    _woundPosition = parent->transform().position();
  if (!parent)
    return;
  // The blobs on the active objects below the parent; inactive ones are not in the list.
  for (Infection* infection : parent->GetComponentsInChildren<Infection>(true))
    if (infection->object().activeSelf())
      _infections.emplace_back(infection);
  if (engine::Object* cleaner = cleanerTransform.Get())
    _initialPosition = cleaner->transform().position();
}

void InfectionCleaning::OnStartGameplayStage()
{
  _hasFinished = false;
  engine::Object* cleaner = cleanerTransform.Get();
  if (IsPlaced() || !cleaner)
    return;
  PlaceTool(*cleaner, _woundPosition + kToolAboveWound, 1.0f);
}

void InfectionCleaning::OnStopGameplayStage()
{
  // A blob on its way into the cleaner is gone: the cleaner it flies into is put away.
  for (const auto& infection : _infections)
    if (Infection* blob = infection.Get())
      blob->FinishSuck();
  engine::Object* cleaner = cleanerTransform.Get();
  if (!cleaner)
    return;
  cleaner->transform().SetPosition(_initialPosition);
  cleaner->SetActive(false);
}

void InfectionCleaning::Update()
{
  if (!IsActive() || !IsPlaced() || !cleanerTransform)
    return;
  // Sucking needs a pointer ray that hit something this frame; a resting cleaner takes in no
  // blobs.
  if (MoveCleaner())
    SuckInfection();
  // When this is not the required stage the cleaner still follows the pointer, but progress is
  // neither counted nor finished.
  if (!IsCorrectRequriedStage() || _hasFinished)
    return;
  // Counted after the suck step, so a blob that disappears at once is included in the same frame.
  if (CheckActiveInfectionCount() == 0)
  {
    _hasFinished = true;
    FinishGameplayStage();
  }
}

int InfectionCleaning::CheckActiveInfectionCount()
{
  int active = 0;
  for (const auto& infection : _infections)
    active += IsGone(infection) ? 0 : 1;
  // Gone blobs stay in the list, so the total is fixed for the gameplay: with 5 blobs and 3 left,
  // the progress passed on is (5 - 3) / 5 = 0.4, the whole share and not a step.
  const int total = static_cast<int>(_infections.size());
  // Nothing to clean is all cleaned.
  IncreaseProgress(total == 0 ? 1.0f
                              : static_cast<float>(total - active) / static_cast<float>(total));
  return active;
}

bool InfectionCleaning::MoveCleaner()
{
  if (!InputHandler::IsPointerOverScene())
    return false;
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(settings.cleanerOffset, hit, kStageRayDistance,
                                              settings.infectionLayer) &&
      !InputHandler::RaycastWithMousePosition(settings.cleanerOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return false;
  engine::Transform& cleaner = cleanerTransform->transform();
  cleaner.SetPosition(
      engine::math::Lerp(cleaner.position(), hit.point, time().deltaTime() * kFollowSpeed));
  return true;
}

void InfectionCleaning::SuckInfection()
{
  if (!IsCorrectRequriedStage())
    return;
  engine::Object& cleaner = *cleanerTransform;
  const engine::Vec3 at = cleaner.transform().position();
  for (const auto& infection : _infections)
  {
    Infection* blob = infection.Get();
    if (!blob || IsGone(infection) || !blob->IsCollectible())
      continue;
    const engine::Vec3 p = blob->transform().position();
    if (engine::math::Distance(engine::Vec2(at.x, at.z), engine::Vec2(p.x, p.z)) >
        settings.suctionRadius)
      continue;
    blob->StartSuckAnimation(cleaner);
    if (engine::ParticleSystem* particle = sucktionParticle.Get())
      particle->Play();
    Vibrate(HapticPattern::LightImpact);
  }
}
