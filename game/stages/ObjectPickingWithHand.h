#pragma once

#include "game/stages/GlassPickingSettings.h"
#include "game/stages/ObjectPicking.h"

// Picking foreign objects by hand. A touch that begins on an object lifts it to the tray's
// height, enlarged as the carried pliers' load would be, and the object follows the finger (in
// the physics step) until it is let go: over the tray it lands there, elsewhere it goes back to
// where it lay. Touches are ignored until the game camera has finished a move since the gameplay
// was set up, so nothing is picked while the camera still flies to the wound.
class ObjectPickingWithHand : public ObjectPicking
{
public:
  // Designer-set (stages/*.json, read by the content).
  PickingHandSettings settings;
  // The gloved hand drawn for the finger (a scene root, hidden until placed; the fingertip at
  // its origin): it flies in over the wound at each start, follows the touch while the stage
  // takes touches, holds what it carries, and goes at the stop.
  engine::Ref<engine::Object> hand;
  void SetGameCamera(engine::Ref<GameCamera> gameCamera) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void CustomUpdate(bool isActive, bool isCorrectRequiredStage) override;
  // Once per physics step, from the glass-picking stage: the dragged object follows the finger.
  void CustomFixedUpdate();

  engine::Object* CurrentGlass() const { return _currentGlass.Get(); }
  bool IsDragging() const { return _isDragging; }
  bool HasCameraMoveEnded() const { return _cameraMoveEnded; }

private:
  void PickUp();
  void Release();
  void MoveHand();

  engine::Ref<engine::Object> _currentGlass;
  engine::Ref<GlassShard> _currentGlassShard;
  engine::Vec3 _initialCurrentGlassPosition{0.0f};
  engine::Quat _initialCurrentGlassRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool _isDragging = false;
  bool _cameraMoveEnded = false;
  engine::Connection _cameraConnection;
};
