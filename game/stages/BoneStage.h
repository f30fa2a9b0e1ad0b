#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/tween/Tween.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/BoneStageSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Camera;
class Material;
class Object;
} // namespace engine
class BoneFragment;
class GameCamera;
class Wound;

// The phase of a bone stage.
enum class SwapState : int32_t
{
  Dirty = 0, // fragments go from the body to the tray
  Clean = 1, // fragments go from the tray back into the body
};

// The play both bone stages share. In the dirty phase the player drags each broken fragment out
// of the body onto a tray that has slid in at the left edge of the view; once the last one lies
// there the tray slides out and comes back with the fragments turned clean. In the clean phase
// each fragment is dragged back: dropped on the body near its own place (only depth along world
// z counts) it snaps in, elsewhere on the body it goes back to the tray, off the body it stays
// where it was dropped. When the tray is empty it slides out, the whole healthy bone shows and
// the stage finishes. Input is taken only once the game camera has finished its flight.
//
// The two stages differ only in how they scale and parent the fragments they move (the hooks
// below).
class BoneStage : public BaseGameplayStage
{
public:
  // Layers fixed by the play: dirty fragments lying on the tray, fragments turned clean on the
  // tray, clean fragments in place. boneLayer must include the body fragments' layer and
  // kCleanOnTrayLayer and exclude the other two.
  static constexpr int kDirtyOnTrayLayer = 12;
  static constexpr int kCleanOnTrayLayer = 15;
  static constexpr int kPlacedLayer = 0;
  static constexpr float kTrayMoveDuration = 0.5f;

  // Designer-set (stages/*.json, read by the content).
  BoneStageSettings settings;
  engine::Ref<engine::Object> trayTransform;
  engine::Ref<engine::Object> bonesAtTrayParent;
  // Given to the fragments on the tray when they turn clean.
  std::shared_ptr<engine::Material> cleanBoneMaterial;

  // Subscribes to the game camera's flights; then the base.
  void Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData) override;
  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  SwapState GetSwapState() const { return _swapState; }
  bool IsDragging() const { return _isDragging; }
  bool IsCameraMoveEnded() const { return _cameraMoveEnded; }
  BoneFragment* CurrentBone() const { return _currentBone.Get(); }
  BoneFragment* TargetCleanBone() const { return _targetCleanBone.Get(); }
  int InitialBoneCount() const { return _initialBoneCount; }
  int RemainingBoneCount() const { return _remainingBoneCount; }
  // The fragments of the gameplay, in hierarchy order (inactive ones included).
  const std::vector<engine::Ref<BoneFragment>>& DirtyBoneFragments() const
  {
    return _dirtyBoneFragments;
  }
  const std::vector<engine::Ref<BoneFragment>>& CleanBoneFragments() const
  {
    return _cleanBoneFragments;
  }
  engine::Object* HealthyBone() const { return _healthyBone.Get(); }
  // A tray movement is under way.
  bool IsTrayMoving() const { return _trayTween.IsActive(); }
  // Active children of bonesAtTrayParent: the clean fragments still to place.
  int CheckRemainingCleanBones() const;
  // Whether two mesh names name the same piece: their first words (split at a space, trimmed)
  // are equal, case-sensitive.
  static bool CompareMeshNames(const std::string& currentMesh, const std::string& otherMesh);

protected:
  void OnStartGameplayStage() override;
  // Kills a running tray movement, so that its callback never reaches the next gameplay; a
  // restart takes up an exit that was cut short.
  void OnStopGameplayStage() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // After the tray's size is known at stage start.
  virtual void OnTrayScaled() {}
  // Before a dirty fragment takes the picked-up scale.
  virtual void RecordPlacedScale(BoneFragment&) {}
  // After a clean fragment was picked up from the tray.
  virtual void OnCleanBonePickedUp(BoneFragment&) {}
  // A clean fragment dropped off the body stays where it was dropped.
  virtual void OnCleanBoneLeftLying(BoneFragment&) {}

  engine::Ref<engine::Object> _cleanBoneParent;
  engine::Vec3 _placedScale{1.0f};
  engine::Vec3 _pickedUpScale{1.0f};
  float _boneScaleFactor = 1.0f;

private:
  void GameCamera_OnCameraMoveEnded();
  void ToggleTray(bool isEntering);
  void TrayExitCompleted();
  void PickUpDirtyBone();
  void PlaceBoneToTray();
  void PickUpCleanBone();
  void PlaceBoneToBody();
  bool CheckSnapability(const engine::Vec3& cursorPosition);
  void SwitchTrayBones();
  // The fragment under the touch on boneLayer, or null.
  BoneFragment* RaycastBone() const;
  // World point at the left edge of the view, half-way up, at the depth of `point`.
  engine::Vec3 LeftEdgeAtDepthOf(const engine::Vec3& point) const;

  engine::Ref<engine::Camera> _gameCamera;
  engine::Ref<Wound> _wound;
  engine::Ref<engine::Object> _dirtyBoneParent;
  engine::Ref<engine::Object> _healthyBone;
  std::vector<engine::Ref<BoneFragment>> _dirtyBoneFragments;
  std::vector<engine::Ref<BoneFragment>> _cleanBoneFragments;
  engine::Ref<BoneFragment> _currentBone;
  engine::Ref<BoneFragment> _targetCleanBone;
  engine::Vec3 _targetSnapPosition{0.0f};
  engine::Vec3 _currentBoneBodyPosition{0.0f};
  engine::Vec3 _currentBoneTrayPosition{0.0f};
  int _initialBoneCount = 0;
  int _remainingBoneCount = 0;
  engine::Vec3 _initialTrayPosition{0.0f};
  bool _isDragging = false;
  bool _cameraMoveEnded = false;
  SwapState _swapState = SwapState::Dirty;
  engine::Tween _trayTween;
  bool _isTrayEntering = false;
  // The tray was moved to the wound's depth and scaled in this gameplay.
  bool _isTrayPrepared = false;
  // The stage stopped while the tray was leaving: the restart sends it out again.
  bool _isTrayExitPending = false;
  engine::Connection _cameraConnection;
};
