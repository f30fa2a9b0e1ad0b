#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/LanceCutSettings.h"

namespace engine
{
class Object;
class ParticleSystem;
} // namespace engine
class Wound;

enum class CutDirection : int32_t
{
  TopToBottom = 0,
  BottomToTop = 1,
};

// Opening a closed wound with a lance. The lance is placed at one end of the wound (S, drawn at
// random per gameplay) and slides along the wound's axis towards the other end (E), following
// the finger's drag along that axis but never past either end, resting on the skin. Whenever the
// lance passes within 0.01 units of a fragment's joint, that fragment opens. Progress is the
// share of fragments whose opening has completed; after the last one the whole wound opens and
// the stage finishes.
class LanceCutGameplayStage : public BaseGameplayStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  LanceCutSettings settings;
  engine::Ref<engine::Object> lanceTransform;
  engine::Ref<engine::ParticleSystem> bloodParticle;

  static constexpr float kVibrationInterval = 0.1f;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  CutDirection GetCutDirection() const { return _cutDirection; }
  int OpenedFragmentCount() const { return _openedFragmentCount; }
  Wound* GetWound() const { return _wound.Get(); }
  // Where the cut of this gameplay starts and ends (world positions of the reference points).
  engine::Vec3 CutStart() const;
  engine::Vec3 CutEnd() const;

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  void MoveLance();
  void CutWound();
  void Wound_OnWoundFragmentOpened();
  void Wound_PlayBloodParticle();

  engine::Ref<Wound> _wound;
  int _openedFragmentCount = 0;
  engine::Vec3 _initialPosition{0.0f};
  CutDirection _cutDirection = CutDirection::TopToBottom;
  engine::Vec3 _lastLancePosition{0.0f};
  engine::Vec3 _clickedPosition{0.0f};
  float _lastDot = 0.0f;
  bool _isFirstMove = false;
  float _vibrationTimer = 0.0f;
  // Every fragment has opened while the stage was not running; it finishes once running again.
  bool _isFinishPending = false;
  engine::Connection _openedConnection;
  engine::Connection _touchedConnection;
};
