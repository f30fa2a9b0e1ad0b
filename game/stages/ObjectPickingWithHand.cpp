/*
 * Moves foreign objects from the wound to the tray with the bare finger. CustomUpdate handles the
 * press, the release and the drawn hand once per frame, while CustomFixedUpdate carries the object
 * in the physics step. The two share _currentGlass and _isDragging: PickUp sets both, and a
 * release or a stop ends the drag. Input also waits for _cameraMoveEnded, which a gameplay set-up
 * clears and the camera's event sets, so the camera must be connected before the move that is to
 * open the stage ends.
 */
#include "game/stages/ObjectPickingWithHand.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/GameCamera.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/GlassShard.h"
#include "game/stages/Wound.h"

#include <algorithm>

namespace
{
const engine::Vec3 kTurnedOnTray{0.0f, 90.0f, 0.0f};
// The hand's resting height over the wound, how fast it catches up with the finger, and how long
// it takes to fly in (as the pliers do).
constexpr float kHandLift = 0.1f;
constexpr float kHandSpeed = 20.0f;
constexpr float kHandPlacementSeconds = 1.0f;
} // namespace

void ObjectPickingWithHand::SetGameCamera(engine::Ref<GameCamera> gameCamera)
{
  ObjectPicking::SetGameCamera(gameCamera);
  // Dropped even when the new camera is null, so that a former camera can no longer set
  // _cameraMoveEnded.
  _cameraConnection.Disconnect();
  if (GameCamera* camera = gameCamera.Get())
    _cameraConnection = camera->OnCameraMoveEnded.Subscribe([this] { _cameraMoveEnded = true; });
}

void ObjectPickingWithHand::InitializeForGameplayStart(const Gameplay& gameplay)
{
  if (!gameplay.glassParent)
    return;
  ObjectPicking::InitializeForGameplayStart(gameplay);
  _cameraMoveEnded = false;
  _isDragging = false;
  _currentGlass.Reset();
  _currentGlassShard.Reset();
}

void ObjectPickingWithHand::OnStartGameplayStage()
{
  PrepareTrayAndCount();
  if (_isEmptyFinishPending)
    return;
  // The finger is the tool: it is in place at once. The glove flies in over the wound only to
  // be seen there.
  OnChangedIsPlaced.Invoke(true);
  ToggleTray(true);
  if (engine::Object* h = hand.Get(); h && _wound)
    OnPlaceTool.Invoke(*h, _wound->transform().position() + engine::Vec3(0.0f, kHandLift, 0.0f),
                       kHandPlacementSeconds);
}

void ObjectPickingWithHand::OnStopGameplayStage()
{
  // What the finger carries goes back where it was picked up.
  if (engine::Object* glass = _currentGlass.Get(); glass && _isDragging)
  {
    if (const GlassShard* shard = _currentGlassShard.Get())
      glass->transform().SetLocalScale(shard->initialScale);
    glass->transform().SetPosition(_initialCurrentGlassPosition);
    glass->transform().SetRotation(_initialCurrentGlassRotation);
  }
  // Cleared only after the block above, which needs the flag and both references to tell whether
  // something is being carried.
  _isDragging = false;
  _currentGlass.Reset();
  _currentGlassShard.Reset();
  KillTrayTween();
  if (engine::Object* tray = trayTransform.Get())
    tray->SetActive(false);
  if (engine::Object* h = hand.Get())
    h->SetActive(false);
}

void ObjectPickingWithHand::CustomUpdate(bool isActive, bool isCorrectRequiredStage)
{
  if (!isActive || !_cameraMoveEnded || !isCorrectRequiredStage)
    return;
  if (FinishIfNothingToPick(isActive, isCorrectRequiredStage))
    return;
  if (InputHandler::GetMouseButtonDown())
    PickUp();
  // Only a drag under way is let go: a release without one has nothing to drop.
  if (InputHandler::GetMouseButtonUp() && _currentGlass && _isDragging)
    Release();
  MoveHand();
}

void ObjectPickingWithHand::MoveHand()
{
  engine::Object* h = hand.Get();
  const engine::Camera* camera = Camera();
  if (!h || !camera || !InputHandler::GetMouseButton())
    return;
  engine::Transform& t = h->transform();
  // Carrying, the fingertip holds the object; otherwise it goes under the finger at its height.
  if (const engine::Object* glass = _currentGlass.Get(); glass && _isDragging)
  {
    t.SetPosition(glass->transform().position());
    return;
  }
  const engine::Vec3 pointer = InputHandler::GetMousePosition();
  // The hand keeps its own depth: its screen z is reused to turn the pointer back into a world
  // point, so it slides parallel to the screen. A depth outside the clip planes leaves it where it
  // is.
  const float depth = camera->WorldToScreenPoint(t.position()).z;
  if (depth < camera->nearClipPlane || depth > camera->farClipPlane)
    return;
  const engine::Vec3 target = camera->ScreenToWorldPoint(engine::Vec3(pointer.x, pointer.y, depth));
  // Covers a share of the remaining way each frame: 0.02 s x 20 gives 0.4. From 0.05 s upwards the
  // share is capped at 1, so a slow frame lands on the target instead of passing it.
  t.SetPosition(
      engine::math::Lerp(t.position(), target, std::min(1.0f, time().deltaTime() * kHandSpeed)));
}

void ObjectPickingWithHand::PickUp()
{
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, kStageRayDistance,
                                              settings.glassLayerMask))
    return;
  engine::Object* glass = hit.object();
  GlassShard* shard = glass ? ShardOf(*glass) : nullptr;
  if (!shard)
    return;
  _currentGlass = glass;
  _currentGlassShard = shard;
  engine::Transform& t = glass->transform();
  // The pose is taken before the lift and the turn below; a stop in mid-drag writes it back as
  // world position and rotation.
  _initialCurrentGlassPosition = t.position();
  _initialCurrentGlassRotation = t.rotation();
  // Without a tray the object is lifted from its own height instead.
  const float trayY = trayTransform ? trayTransform->transform().position().y : t.position().y;
  t.SetPosition(engine::Vec3(t.position().x, trayY + kCarryLift, t.position().z));
  // Computed from initialScale, not from the current scale, so repeated pick-ups do not add up. A
  // factor of 0.5 would double the size.
  t.SetLocalScale(shard->initialScale / _glassScaleFactor);
  _isDragging = true;
  t.SetLocalEulerAngles(kTurnedOnTray);
  OnVibrationRequested.Invoke(HapticPattern::LightImpact);
}

void ObjectPickingWithHand::Release()
{
  // Cleared first, so the physics step stops moving the object. CustomUpdate calls this only with
  // a live _currentGlass, which is why glass is used below without a test.
  _isDragging = false;
  engine::Object* glass = _currentGlass.Get();
  GlassShard* shard = _currentGlassShard.Get();
  engine::RaycastHit hit;
  if (InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, kStageRayDistance,
                                             settings.trayLayerMask))
  {
    if (shard)
      glass->transform().SetLocalScale(shard->initialScale);
    PutOnTray(*glass, hit.point);
    // Nothing is held any more by the time ReportPlacement runs, so whatever it sets off finds the
    // hand empty.
    _currentGlass.Reset();
    _currentGlassShard.Reset();
    ReportPlacement();
  }
  else
  {
    if (shard)
      glass->transform().SetLocalScale(shard->initialScale);
    glass->transform().SetPosition(_initialCurrentGlassPosition);
  }
  OnVibrationRequested.Invoke(HapticPattern::LightImpact);
}

void ObjectPickingWithHand::CustomFixedUpdate()
{
  engine::Object* glass = _currentGlass.Get();
  const engine::Camera* camera = Camera();
  if (!_isDragging || !glass || !camera)
    return;
  const engine::Vec3 pointer = InputHandler::GetMousePosition();
  // Valid pixels run from 0 up to, but not including, the size: at a width of 1080, 1079 is
  // accepted and 1080 is not. Beyond the edge the object waits at its last position.
  if (pointer.x < 0.0f || pointer.y < 0.0f || pointer.x >= camera->pixelWidth() ||
      pointer.y >= camera->pixelHeight())
    return;
  const float depth = camera->WorldToScreenPoint(glass->transform().position()).z;
  if (depth < camera->nearClipPlane || depth > camera->farClipPlane)
    return;
  glass->transform().SetPosition(
      camera->ScreenToWorldPoint(engine::Vec3(pointer.x, pointer.y, depth)));
}
