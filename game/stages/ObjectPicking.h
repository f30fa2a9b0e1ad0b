#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/GameState.h"

namespace engine
{
class Camera;
class Object;
} // namespace engine
class GameCamera;
class GlassShard;
class Wound;
struct Gameplay;

// What the two ways of picking foreign objects out of a wound share (the pliers of
// ObjectPickingWithTool and the finger of ObjectPickingWithHand): the objects of the gameplay
// under its glassParent, the tray that slides into view beside the wound and back out, the
// progress rule (the share of objects that left the wound) and the five events the glass-picking
// stage turns into base-stage operations.
class ObjectPicking : public engine::Component
{
public:
  // Layer of the objects once they lie on the tray: off the glass layers, so they are never
  // picked again.
  static constexpr int kPlacedObjectLayer = 12;
  // How far above the tray an object is carried before it is let go there.
  static constexpr float kCarryLift = 0.02f;

  // Designer-set.
  engine::Ref<engine::Object> trayTransform;
  // Parent of the objects placed on the tray (a child of the tray, so they leave with it).
  engine::Ref<engine::Object> glassesAtTrayParent;

  // (tool, target world position, seconds)
  engine::Event<engine::Object&, engine::Vec3, float> OnPlaceTool;
  // The whole progress so far, a fraction.
  engine::Event<float> OnIncreaseProgress;
  engine::Event<HapticPattern> OnVibrationRequested;
  engine::Event<> OnFinishGameplayStage;
  engine::Event<bool> OnChangedIsPlaced;

  // The camera the touches are cast through; given by the owning stage at its Initialize.
  virtual void SetGameCamera(engine::Ref<GameCamera> gameCamera) { _gameCamera = gameCamera; }
  // Takes the gameplay's objects and wound and clears the tray of an earlier gameplay's objects;
  // a gameplay without objects leaves everything as it was.
  virtual void InitializeForGameplayStart(const Gameplay& gameplay);
  virtual void OnStartGameplayStage() = 0;
  virtual void OnStopGameplayStage() = 0;
  virtual void CustomUpdate(bool isActive, bool isCorrectRequiredStage) = 0;

  // Active objects still in the wound.
  int CheckActiveGlassCount() const;
  int InitialGlassCount() const { return _initialGlassCount; }
  engine::Object* GlassParent() const { return _glassParent.Get(); }
  Wound* GetWound() const { return _wound.Get(); }
  // Scale of a carried object relative to its own: 0.5 / the tray's x scale.
  float GlassScaleFactor() const { return _glassScaleFactor; }
  bool IsTrayMoving() const { return _trayTween.IsActive(); }

protected:
  // Steps shared by both ways at stage start: the tray to the wound's depth and scaled by its
  // distance below the camera, the scale factor, the tray's resting place and the object count.
  void PrepareTrayAndCount();
  // Into view: the left edge of the view, half-way up, in 0.5 s. Out of view: after 0.5 s back
  // to its resting place in 0.5 s, then OnFinishGameplayStage. (Whether the stage's tool is in
  // place is each way's own: the finger is at once, the pliers when their flight ends.)
  void ToggleTray(bool isEnteringView);
  void KillTrayTween();
  // Progress after an object left the wound; starts the tray's exit when it was the last one.
  void ReportPlacement();
  // Puts an object on the tray at `point`, keeping its world placement, on the placed layer.
  void PutOnTray(engine::Object& glass, const engine::Vec3& point);
  // A gameplay without any object to pick finishes as soon as its stage runs as the required
  // one, with progress 1, instead of waiting for a last object that never comes.
  bool FinishIfNothingToPick(bool isActive, bool isCorrectRequiredStage);

  engine::Camera* Camera() const;
  GlassShard* ShardOf(engine::Object& object) const;

  void OnDestroy() override;

  engine::Ref<GameCamera> _gameCamera;
  engine::Ref<engine::Object> _glassParent;
  engine::Ref<Wound> _wound;
  engine::Vec3 _initialTrayPosition{0.0f};
  float _glassScaleFactor = 1.0f;
  int _initialGlassCount = 0;
  // Set at stage start when there was nothing to pick; cleared once that finish is raised.
  bool _isEmptyFinishPending = false;
  engine::Tween _trayTween;
};
