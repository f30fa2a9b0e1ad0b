/*
 * Runs a two-phase drag and drop in which _swapState says which way pieces travel, and the end of
 * a tray exit reads it to either bring the tray back or finish. InitializeForGameplayStart has to
 * come before the stage starts, as it collects the pieces and resets the counters; the first start
 * after it sizes the tray. Update turns touch down and up into pick and drop, and FixedUpdate
 * moves the held piece in between, both through _currentBone and _isDragging. Tray movements share
 * one tween, so stop, restart and camera arrival depend on its direction.
 */
#include "game/stages/BoneStage.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/core/GameCamera.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/core/TextTrim.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{
std::vector<engine::Ref<BoneFragment>> FragmentsUnder(engine::Object& parent)
{
  std::vector<engine::Ref<BoneFragment>> out;
  // Inactive pieces are collected too, since a clean piece may already be hidden when the list is
  // built.
  for (BoneFragment* fragment : parent.GetComponentsInChildren<BoneFragment>(true))
    out.emplace_back(fragment);
  return out;
}

// Changes the whole subtree, because the collider a ray hits may sit on a child; RaycastBone
// climbs from there to the piece.
void SetLayer(engine::Object& object, int layer)
{
  object.layer = layer;
  for (const auto& child : object.children())
    SetLayer(*child, layer);
}
} // namespace

bool BoneStage::CompareMeshNames(const std::string& currentMesh, const std::string& otherMesh)
{
  // "Shaft2 (Clean)" is cut at index 6 to "Shaft2". Without a space, find gives npos and substr
  // keeps the whole name. Two empty names compare equal.
  const auto firstWord = [](std::string_view name) { return Trim(name.substr(0, name.find(' '))); };
  return firstWord(currentMesh) == firstWord(otherMesh);
}

void BoneStage::Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData)
{
  BaseGameplayStage::Initialize(gameCamera, gameData);
  // A repeated Initialize lets go of the former camera even when the new one is null.
  _cameraConnection.Disconnect();
  if (GameCamera* camera = gameCamera.Get())
  {
    _gameCamera = camera->Camera();
    _cameraConnection =
        camera->OnCameraMoveEnded.Subscribe([this] { GameCamera_OnCameraMoveEnded(); });
  }
}

void BoneStage::InitializeForLevelStart(Level&) {}

void BoneStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  // Nothing of an earlier gameplay may steer this one.
  _currentBone = nullptr;
  _targetCleanBone = nullptr;
  _isDragging = false;
  _isTrayExitPending = false;
  if (!gameplay.brokenCleanBoneParent)
    return;
  _dirtyBoneParent = gameplay.brokenDirtyBoneParent;
  _cleanBoneParent = gameplay.brokenCleanBoneParent;
  _healthyBone = gameplay.healthyBone;

  _dirtyBoneFragments.clear();
  if (engine::Object* dirty = _dirtyBoneParent.Get())
    _dirtyBoneFragments = FragmentsUnder(*dirty);
  _cleanBoneFragments = FragmentsUnder(*_cleanBoneParent);
  for (const auto& fragment : _dirtyBoneFragments)
    fragment->InitializeAsDirtyBone();
  for (const auto& fragment : _cleanBoneFragments)
    fragment->InitializeAsCleanBone();

  if (engine::Object* dirty = _dirtyBoneParent.Get())
    dirty->SetActive(true);
  _cleanBoneParent->SetActive(false);
  if (engine::Object* healthy = _healthyBone.Get())
    healthy->SetActive(false);

  // Pieces of an earlier gameplay would count as still to place. Destroyed children can linger in
  // this list, hence the IsDestroyed tests in the other tray loops.
  if (engine::Object* trayBones = bonesAtTrayParent.Get())
    for (const auto& child : trayBones->children())
      child->Destroy();

  _cameraMoveEnded = false;
  _swapState = SwapState::Dirty;
  _wound = gameplay.wound;
  // One count serves both phases, because the pieces dragged back in the clean phase are the same
  // objects that were dropped on the tray.
  _initialBoneCount = _remainingBoneCount = static_cast<int>(_dirtyBoneFragments.size());
  _isTrayPrepared = false;
}

void BoneStage::OnStartGameplayStage()
{
  engine::Object* tray = trayTransform.Get();
  const Wound* wound = _wound.Get();
  if (!tray || !wound || !_gameCamera || !_cleanBoneParent)
    return;
  if (!_isTrayPrepared)
  {
    // Once per gameplay: a restart (another tool chosen in between) finds the tray in view.
    _isTrayPrepared = true;
    engine::Transform& t = tray->transform();
    const engine::Vec3 p = t.position();
    t.SetPosition(engine::Vec3(p.x, p.y, wound->transform().position().z));
    const float cameraHeight = _gameCamera->transform().position().y;
    // The size follows the tray's distance below the camera: with the camera at y 2 and the tray
    // at y 1 the scale is 1.7, and _boneScaleFactor becomes 0.5 / 1.7, about 0.29. A tray level
    // with the camera has scale 0, for which the factor falls back to 1.
    t.SetLocalScale(engine::Vec3((cameraHeight - t.position().y) * 1.7f));
    // Taken before ToggleTray moves anything, as this is where an exit returns the tray to.
    _initialTrayPosition = t.position();
    const float trayScale = t.localScale().x;
    _boneScaleFactor = trayScale != 0.0f ? 0.5f / trayScale : 1.0f;
    OnTrayScaled();
  }
  // A pending exit still owes the work of TrayExitCompleted, so the tray is sent out again instead
  // of in.
  if (!_isTrayExitPending)
    ToggleTray(true);
  else if (IsCorrectRequriedStage())
    ToggleTray(false);
}

void BoneStage::OnStopGameplayStage()
{
  // Must be asked before Kill ends the movement. An entry needs no such note, because the next
  // start sends the tray in anyway.
  if (_trayTween.IsActive() && !_isTrayEntering)
    _isTrayExitPending = true;
  _trayTween.Kill(false);
  _trayTween.Reset();
  BoneFragment* bone = _currentBone.Get();
  if (!_isDragging || !bone)
    return;
  // A drag cut short by the stop ends as a drop that found nothing to land on.
  _isDragging = false;
  engine::Transform& t = bone->transform();
  if (_swapState == SwapState::Dirty)
  {
    t.SetPosition(_currentBoneBodyPosition);
    bone->object().SetParent(_dirtyBoneParent.Get());
    // Local scale is relative to the parent, so it is set after the piece is back under its own.
    t.SetLocalScale(_placedScale);
  }
  else
  {
    // OnCleanBonePickedUp may have moved the piece to another parent; under the tray's parent it
    // counts as unplaced again.
    t.SetPosition(_currentBoneTrayPosition);
    bone->object().SetParent(bonesAtTrayParent.Get());
  }
}

void BoneStage::OnDestroy()
{
  // The tween's and the camera's callbacks both capture this, so they are cut before the object
  // goes.
  _trayTween.Kill(false);
  _cameraConnection.Disconnect();
  BaseGameplayStage::OnDestroy();
}

// Dereferences _gameCamera unchecked, so callers test it first. The point is turned into camera
// space because the viewport call takes its z as depth from the camera.
engine::Vec3 BoneStage::LeftEdgeAtDepthOf(const engine::Vec3& point) const
{
  const engine::Camera& camera = *_gameCamera;
  const float depth = camera.transform().InverseTransformPoint(point).z;
  return camera.ViewportToWorldPoint(engine::Vec3(0.0f, 0.5f, depth));
}

void BoneStage::ToggleTray(bool isEntering)
{
  engine::Object* tray = trayTransform.Get();
  if (!tray || !_gameCamera)
    return;
  // One movement at a time: the later one decides where the tray goes.
  _trayTween.Kill(false);
  _isTrayEntering = isEntering;
  engine::Transform& t = tray->transform();
  if (isEntering)
  {
    // GameCamera_OnCameraMoveEnded reads this flag so as not to send in a tray that has already
    // arrived.
    SetIsPlaced(true);
    tray->SetActive(true);
    // Only x and z come from the edge; the tray slides in at its own height.
    const engine::Vec3 edge = LeftEdgeAtDepthOf(t.position());
    _trayTween =
        engine::Tween::Move(t, engine::Vec3(edge.x, t.position().y, edge.z), kTrayMoveDuration)
            .SetOwner(*this);
    return;
  }
  _trayTween = engine::Tween::Move(t, _initialTrayPosition, kTrayMoveDuration)
                   .SetOwner(*this)
                   .OnComplete([this] { TrayExitCompleted(); });
}

// The state was already switched when the exit began: Clean means the last dirty piece has just
// been put on the tray, Dirty means the last clean one is in the body.
void BoneStage::TrayExitCompleted()
{
  _isTrayExitPending = false;
  if (_swapState == SwapState::Clean)
  {
    // The pieces change their look here, while the tray is out of view, before it is sent in
    // again.
    SwitchTrayBones();
    if (engine::Object* dirty = _dirtyBoneParent.Get())
      dirty->SetActive(false);
    if (engine::Object* clean = _cleanBoneParent.Get())
      clean->SetActive(true); // its fragments stay hidden until put in place
    ToggleTray(true);
    return;
  }
  if (engine::Object* clean = _cleanBoneParent.Get())
    clean->SetActive(false);
  if (engine::Object* healthy = _healthyBone.Get())
    healthy->SetActive(true);
  FinishGameplayStage();
}

void BoneStage::GameCamera_OnCameraMoveEnded()
{
  _cameraMoveEnded = true;
  const Wound* wound = _wound.Get();
  engine::Object* tray = trayTransform.Get();
  if (!wound || !tray || !_gameCamera)
    return;
  const engine::Vec3 woundPosition = wound->transform().position();
  const engine::Vec3 edge = LeftEdgeAtDepthOf(woundPosition);
  engine::RaycastHit hit;
  // The ray starts one unit above the edge point and looks down for the move area. If it finds
  // none, the tray goes 0.1 above the wound: a wound at y 0.9 gives 1.0.
  const bool found =
      scene().System<engine::Physics>().Raycast(edge + engine::math::kUp, engine::math::kDown, hit,
                                                kStageRayDistance, settings.moveAreaLayer);
  const float height = found ? hit.point.y : woundPosition.y + 0.1f;
  engine::Transform& t = tray->transform();
  const engine::Vec3 p = t.position();
  t.SetPosition(engine::Vec3(p.x, height, p.z));
  // Its resting place out of view takes the same height, so that it comes back at it.
  _initialTrayPosition.y = height;
  // The new height is kept even when the stage is not running, so a later start begins from it.
  if (!IsActive() || !IsCorrectRequriedStage())
    return;
  // An entry already under way was aimed at the old height: it is sent again. A leaving tray is
  // left alone.
  const bool leaving = _isTrayExitPending || (_trayTween.IsActive() && !_isTrayEntering);
  const bool entering = _trayTween.IsActive() && _isTrayEntering;
  if (!leaving && (!IsPlaced() || entering))
    ToggleTray(true);
}

void BoneStage::Update()
{
  if (!IsActive() || !_cameraMoveEnded || !IsCorrectRequriedStage())
    return;
  // Press comes before release, so a tap that begins and ends within one frame picks up and drops
  // in the same call.
  if (InputHandler::GetMouseButtonDown())
  {
    if (_swapState == SwapState::Clean)
      PickUpCleanBone();
    else
      PickUpDirtyBone();
  }
  // Only a fragment this touch picked up is put down: one left lying by an earlier drop stays
  // where it is when a later tap misses everything.
  if (InputHandler::GetMouseButtonUp() && _currentBone && _isDragging)
  {
    _isDragging = false;
    if (_swapState == SwapState::Clean)
      PlaceBoneToBody();
    else
      PlaceBoneToTray();
  }
}

void BoneStage::FixedUpdate()
{
  BoneFragment* bone = _currentBone.Get();
  if (!_isDragging || !bone || !_gameCamera || !InputHandler::GetMouseButton())
    return;
  const engine::Vec3 pointer = InputHandler::GetMousePosition();
  const engine::Screen& screen = scene().System<engine::Screen>();
  // A pointer outside the screen leaves the piece at its last position, still held.
  if (pointer.x < 0.0f || pointer.x >= static_cast<float>(screen.width()) || pointer.y < 0.0f ||
      pointer.y >= static_cast<float>(screen.height()))
    return;
  const engine::Camera& camera = *_gameCamera;
  engine::Transform& t = bone->transform();
  // Reusing the piece's own depth keeps it at a constant distance along the view direction, so it
  // follows the pointer without drifting towards or away from the camera.
  const float depth = camera.WorldToScreenPoint(t.position()).z;
  if (depth < camera.nearClipPlane || depth > camera.farClipPlane)
    return;
  t.SetPosition(camera.ScreenToWorldPoint(engine::Vec3(pointer.x, pointer.y, depth)));
}

BoneFragment* BoneStage::RaycastBone() const
{
  engine::RaycastHit hit;
  if (!InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, kStageRayDistance,
                                              settings.boneLayer))
    return nullptr;
  const engine::Object* object = hit.object();
  return object ? object->GetComponentInParent<BoneFragment>() : nullptr;
}

void BoneStage::PickUpDirtyBone()
{
  BoneFragment* bone = RaycastBone();
  engine::Object* tray = trayTransform.Get();
  if (!bone || !tray)
    return;
  _currentBone = bone;
  engine::Transform& t = bone->transform();
  _currentBoneBodyPosition = t.position();
  // The hook has to see the scale before it is overwritten below, since a missed drop restores
  // _placedScale.
  RecordPlacedScale(*bone);
  const engine::Vec3 p = t.position();
  // Lifts the piece just above the tray's height, for example to 1.02 for a tray at 1.0; dragging
  // then keeps the depth this gives.
  t.SetPosition(engine::Vec3(p.x, tray->transform().position().y + 0.02f, p.z));
  t.SetLocalScale(_pickedUpScale);
  _isDragging = true;
  Vibrate(HapticPattern::LightImpact);
}

void BoneStage::PlaceBoneToTray()
{
  BoneFragment* bone = _currentBone.Get();
  if (!bone)
    return;
  engine::Transform& t = bone->transform();
  engine::RaycastHit hit;
  // The pointer decides the drop, not the piece's own position.
  if (InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, kStageRayDistance,
                                             settings.trayLayer))
  {
    --_remainingBoneCount;
    t.SetPosition(hit.point);
    bone->object().SetParent(bonesAtTrayParent.Get());
    // This layer is outside boneLayer, so a piece on the tray cannot be picked up again until
    // SwitchTrayBones changes it.
    SetLayer(bone->object(), kDirtyOnTrayLayer);
    _currentBone = nullptr;
    if (_remainingBoneCount == 0)
    {
      _swapState = SwapState::Clean;
      ToggleTray(false);
    }
    const float initial = static_cast<float>(_initialBoneCount);
    // The dirty phase fills the first half, and the value is the total so far: one of four pieces
    // gives 0.125, the last one 0.5.
    IncreaseProgress(0.5f * static_cast<float>(_initialBoneCount - _remainingBoneCount) / initial);
  }
  else
  {
    t.SetPosition(_currentBoneBodyPosition);
    bone->object().SetParent(_dirtyBoneParent.Get());
    t.SetLocalScale(_placedScale);
  }
  Vibrate(HapticPattern::LightImpact);
}

// Turns the dropped dirty objects themselves into the clean ones to drag. They take the clean
// parent's rotation, and their new layer makes them pickable again.
void BoneStage::SwitchTrayBones()
{
  engine::Object* trayBones = bonesAtTrayParent.Get();
  if (!trayBones)
    return;
  const engine::Quat rotation =
      _cleanBoneParent ? _cleanBoneParent->transform().rotation() : engine::math::Identity();
  for (const auto& child : trayBones->children())
  {
    if (child->IsDestroyed())
      continue;
    child->transform().SetRotation(rotation);
    if (auto* renderer = child->GetComponent<engine::MeshRenderer>(); renderer && cleanBoneMaterial)
      renderer->SetSharedMaterial(cleanBoneMaterial);
    SetLayer(*child, kCleanOnTrayLayer);
  }
}

void BoneStage::PickUpCleanBone()
{
  BoneFragment* bone = RaycastBone();
  if (!bone)
    return;
  _currentBone = bone;
  // Where the piece lies now, which after a drop off the body need not be on the tray; a drop too
  // far from its place returns it here.
  _currentBoneTrayPosition = bone->transform().position();
  OnCleanBonePickedUp(*bone);
  _isDragging = true;
  Vibrate(HapticPattern::LightImpact);
}

void BoneStage::PlaceBoneToBody()
{
  BoneFragment* bone = _currentBone.Get();
  if (!bone)
    return;
  engine::RaycastHit hit;
  if (InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, kStageRayDistance,
                                             settings.moveAreaLayer))
  {
    const bool snappable = CheckSnapability(hit.point);
    BoneFragment* target = _targetCleanBone.Get();
    if (snappable && !target)
      return;
    if (snappable)
    {
      // The dragged piece is not moved into place: it is hidden, and the matching piece waiting in
      // the body is shown. Hiding must precede the count below, which skips inactive children.
      bone->object().SetActive(false);
      target->object().SetActive(true);
      SetLayer(target->object(), kPlacedLayer);
      _currentBone = nullptr;
      const int remaining = CheckRemainingCleanBones();
      if (remaining == 0)
      {
        _swapState = SwapState::Dirty; // so that the tray's exit ends the stage
        ToggleTray(false);
      }
      const float initial = static_cast<float>(std::max(_initialBoneCount, 1));
      // The clean phase fills the second half: with four pieces and one remaining, 0.5 + 0.5 * 3 /
      // 4 gives 0.875.
      IncreaseProgress(0.5f + 0.5f * static_cast<float>(_initialBoneCount - remaining) / initial);
      return;
    }
    bone->transform().SetPosition(_currentBoneTrayPosition);
    bone->object().SetParent(bonesAtTrayParent.Get());
  }
  else
    OnCleanBoneLeftLying(*bone);
  Vibrate(HapticPattern::LightImpact);
}

// Besides answering, sets the target that PlaceBoneToBody shows. The loop runs on after a match,
// so of several pieces with the same first word the last one wins.
bool BoneStage::CheckSnapability(const engine::Vec3& cursorPosition)
{
  const BoneFragment* bone = _currentBone.Get();
  if (bone)
    for (const auto& fragment : _cleanBoneFragments)
      if (fragment && CompareMeshNames(bone->meshName, fragment->meshName))
      {
        _targetCleanBone = fragment;
        _targetSnapPosition = fragment->initialPosition;
      }
  // Signs of z drop out and x and y play no part. With snapRange 0.015 and a target at z 0.100, a
  // drop at 0.110 snaps and one at 0.120 does not.
  return std::abs(std::abs(cursorPosition.z) - std::abs(_targetSnapPosition.z)) <=
         settings.snapRange;
}

int BoneStage::CheckRemainingCleanBones() const
{
  const engine::Object* trayBones = bonesAtTrayParent.Get();
  // Without a tray parent the result is 0, which PlaceBoneToBody takes as everything placed.
  if (!trayBones)
    return 0;
  int count = 0;
  for (const auto& child : trayBones->children())
    if (child->activeSelf() && !child->IsDestroyed())
      ++count;
  return count;
}
