/*
 * Keeps the tray and the object count for the derived ways of picking. PrepareTrayAndCount has to
 * run before ToggleTray(true), because it records the place the tray later returns to. PutOnTray
 * has to come before ReportPlacement, since the count follows the parent an object hangs under.
 * When no object is left, ReportPlacement starts the tray's exit, and the end of that slide raises
 * OnFinishGameplayStage.
 */
#include "game/stages/ObjectPicking.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"
#include "game/core/Level.h"
#include "game/stages/GlassShard.h"
#include "game/stages/Wound.h"

namespace
{
constexpr float kTraySlideSeconds = 0.5f;
constexpr float kTrayExitDelaySeconds = 0.5f;
} // namespace

void ObjectPicking::InitializeForGameplayStart(const Gameplay& gameplay)
{
  if (!gameplay.glassParent)
    return;
  _glassParent = gameplay.glassParent;
  _wound = gameplay.wound;
  if (engine::Object* tray = trayTransform.Get(); tray && gameplay.trayPoint)
    tray->transform().SetPosition(gameplay.trayPoint->transform().position());
  if (engine::Object* placed = glassesAtTrayParent.Get())
    for (const auto& child : placed->children())
      child->Destroy();
}

int ObjectPicking::CheckActiveGlassCount() const
{
  const engine::Object* parent = _glassParent.Get();
  // No parent counts as nothing to pick, which PrepareTrayAndCount turns into a pending finish.
  if (!parent)
    return 0;
  int count = 0;
  for (const auto& child : parent->children())
    if (child->activeSelf() && !child->IsDestroyed())
      ++count;
  return count;
}

engine::Camera* ObjectPicking::Camera() const
{
  const GameCamera* camera = _gameCamera.Get();
  return camera ? camera->Camera() : nullptr;
}

GlassShard* ObjectPicking::ShardOf(engine::Object& object) const
{
  return object.GetComponent<GlassShard>();
}

void ObjectPicking::PrepareTrayAndCount()
{
  engine::Object* tray = trayTransform.Get();
  if (tray)
  {
    engine::Transform& t = tray->transform();
    engine::Vec3 position = t.position();
    if (const Wound* wound = _wound.Get())
      position.z = wound->transform().position().z;
    t.SetPosition(position);
    const engine::Camera* camera = Camera();
    const float cameraHeight = camera ? camera->transform().position().y : position.y + 1.0f;
    t.SetLocalScale(engine::Vec3(1.0f) * (cameraHeight - position.y) * 1.7f);
    const float trayScale = t.localScale().x;
    // With the camera 0.5 above, the tray's scale is 0.85 and the factor 0.5 / 0.85, about 0.59; a
    // tray that is not below the camera gets 1.
    _glassScaleFactor = trayScale > 0.0f ? 0.5f / trayScale : 1.0f;
    _initialTrayPosition = position;
  }
  // A restart (another tool was selected in between) counts what already lies on the tray as
  // done, so the progress goes on from where it was.
  const int left = CheckActiveGlassCount();
  int placed = 0;
  if (const engine::Object* onTray = glassesAtTrayParent.Get())
    for (const auto& child : onTray->children())
      if (!child->IsDestroyed())
        ++placed;
  // With 2 left and 1 on the tray the total stays 3, so the next placement reports 2/3.
  _initialGlassCount = left + placed;
  _isEmptyFinishPending = left == 0;
}

void ObjectPicking::KillTrayTween()
{
  _trayTween.Kill(false);
  _trayTween.Reset();
}

void ObjectPicking::ToggleTray(bool isEnteringView)
{
  KillTrayTween();
  engine::Object* tray = trayTransform.Get();
  if (isEnteringView)
  {
    if (!tray)
      return;
    tray->SetActive(true);
    const engine::Camera* camera = Camera();
    if (!camera)
      return;
    const engine::Vec3 position = tray->transform().position();
    // The tray's own depth in camera space puts the viewport point at the tray's distance; its
    // height is then restored, so the slide stays level.
    const float depth = camera->transform().InverseTransformPoint(position).z;
    engine::Vec3 target = camera->ViewportToWorldPoint(engine::Vec3(0.0f, 0.5f, depth));
    target.y = position.y;
    _trayTween = engine::Tween::Move(tray->transform(), target, kTraySlideSeconds).SetOwner(*this);
    return;
  }
  // With no tray there is no slide whose end could raise the finish, so it is raised here.
  if (!tray)
  {
    OnFinishGameplayStage.Invoke();
    return;
  }
  _trayTween = engine::Tween::Move(tray->transform(), _initialTrayPosition, kTraySlideSeconds)
                   .SetDelay(kTrayExitDelaySeconds)
                   .SetOwner(*this)
                   .OnComplete(
                       [this]
                       {
                         // Cleared before the event, so a slide started by a listener is not wiped
                         // afterwards.
                         _trayTween.Reset();
                         OnFinishGameplayStage.Invoke();
                       });
}

void ObjectPicking::ReportPlacement()
{
  const int left = CheckActiveGlassCount();
  if (left == 0)
    ToggleTray(false);
  const float progress = _initialGlassCount > 0 ? static_cast<float>(_initialGlassCount - left) /
                                                      static_cast<float>(_initialGlassCount)
                                                : 1.0f;
  OnIncreaseProgress.Invoke(progress);
}

void ObjectPicking::PutOnTray(engine::Object& glass, const engine::Vec3& point)
{
  glass.transform().SetPosition(point);
  // Leaving _glassParent is what lowers CheckActiveGlassCount and so moves the progress on.
  glass.SetParent(glassesAtTrayParent.Get(), true);
  glass.layer = kPlacedObjectLayer;
}

// Returns true while the finish is pending, also in the call that raises it, and false after that.
bool ObjectPicking::FinishIfNothingToPick(bool isActive, bool isCorrectRequiredStage)
{
  if (!_isEmptyFinishPending)
    return false;
  if (isActive && isCorrectRequiredStage)
  {
    _isEmptyFinishPending = false;
    OnIncreaseProgress.Invoke(1.0f);
    OnFinishGameplayStage.Invoke();
  }
  return true;
}

void ObjectPicking::OnDestroy()
{
  // The slide's completion captures this component, so the slide must not outlive it.
  KillTrayTween();
}
