#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/ShaveSettings.h"

namespace engine
{
class Object;
class ParticleSystem;
} // namespace engine
class HairController;

// Shaving the hair around a wound. The shaver is placed just above the wound's bottom end and
// follows the finger over the skin; every uncut strand closer than the shave radius disappears,
// every frame, touched or not, also while another stage is the one the level requires. Progress
// is the share of the shave area's strands cut; the stage finishes (as the required stage) when
// none of them is left.
class ShaveGameplayStage : public BaseGameplayStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  ShaveSettings settings;
  engine::Ref<engine::Object> shaverTransform;
  engine::Ref<engine::ParticleSystem> hairParticle;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  // The hair of the current gameplay; null when it has none.
  HairController* GetHairController() const { return hairController.Get(); }

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  void MoveShaver();
  void HairController_OnHairCut();

  engine::Ref<HairController> hairController;
  engine::Vec3 _initialPosition{0.0f};
  engine::Vec3 _woundBottomPosition{0.0f};
  float _lastHapticTime = -1.0e9f;
  bool _hasFinished = false;
};
