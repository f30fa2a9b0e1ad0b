#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/InfectionCleaningSettings.h"

#include <vector>

namespace engine
{
class Object;
class ParticleSystem;
} // namespace engine
class Infection;

// Sucking the infection out of a wound. The cleaner is placed just above the wound and follows
// the finger, resting on the blobs (or the drag surface between them); as the required stage,
// every collectible blob within the suction radius on the ground plane (x, z) is sucked into it.
// Progress is the share of blobs gone (deactivated or destroyed); the stage finishes when none is
// left, at once after placement for a gameplay without blobs.
class InfectionCleaning : public BaseGameplayStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  InfectionCleaningSettings settings;
  engine::Ref<engine::Object> cleanerTransform;
  engine::Ref<engine::ParticleSystem> sucktionParticle;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  // The blobs of the current gameplay, as taken at its start (a destroyed one reads empty).
  const std::vector<engine::Ref<Infection>>& Infections() const { return _infections; }
  // Blobs not gone yet.
  int CheckActiveInfectionCount();

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  bool MoveCleaner();
  void SuckInfection();

  engine::Vec3 _initialPosition{0.0f};
  engine::Vec3 _woundPosition{0.0f};
  std::vector<engine::Ref<Infection>> _infections;
  bool _hasFinished = false;
};
