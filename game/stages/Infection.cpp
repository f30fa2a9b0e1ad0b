/*
 * Takes one blob from idling to gone. StartSuckAnimation begins the flight, Update then pulls the
 * blob towards its target each frame, and the animation's event, the time limit or FinishSuck
 * deactivates the object. _isCollectible tells idling from sucking, and an inactive object means
 * gone.
 */
#include "game/stages/Infection.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"

const int Infection::kIdleState = engine::Animator::StringToHash("idle");
const int Infection::kSuckTrigger = engine::Animator::StringToHash("Suck");

void Infection::Awake()
{
  if (engine::Animator* a = animator.Get())
    _animationEvent = a->OnAnimationEvent.Subscribe(
        [this](const std::string& name)
        {
          if (name == kDisableEvent)
            DisableObject();
        });
}

void Infection::OnEnable()
{
  // The random start point keeps blobs that are enabled together from idling in step.
  if (engine::Animator* a = animator.Get())
    a->Play(kIdleState, 0, scene().random().Value());
}

void Infection::StartSuckAnimation(engine::Object& targetTransform)
{
  _isCollectible = false;
  _targetTransform = &targetTransform;
  _suckTime = 0.0f;
  engine::Animator* a = animator.Get();
  // Without a controller no suck can play, so no end event would come to remove the blob.
  if (!a || !a->controller())
  {
    DisableObject();
    return;
  }
  a->SetTrigger(kSuckTrigger);
}

void Infection::DisableObject()
{
  object().SetActive(false);
}

bool Infection::IsBeingSucked() const
{
  return !_isCollectible && object().activeSelf();
}

void Infection::FinishSuck()
{
  if (IsBeingSucked())
    DisableObject();
}

void Infection::Update()
{
  if (_isCollectible)
    return;
  _suckTime += time().deltaTime();
  if (_suckTime >= maxSuckSeconds)
  {
    DisableObject();
    return;
  }
  const engine::Object* target = _targetTransform.Get();
  if (!target)
    return;
  engine::Transform& self = transform();
  const engine::Vec3 to = target->transform().position();
  const engine::Vec3 away = self.position() - to;
  // Turns the blob so its right axis points away from the target. Skipped within about a millionth
  // of a unit of it, where no direction can be told.
  if (glm::dot(away, away) > 1.0e-12f)
    self.SetRotation(engine::math::FromToRotation(self.right(), away) * self.rotation());
  // Covers a share of the remaining distance: at 60 frames a second 10 / 60, about a sixth per
  // frame, so the blob slows as it gets near.
  self.SetPosition(engine::math::Lerp(self.position(), to, time().deltaTime() * 10.0f));
}
