#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/Prefab.h"
#include "game/stages/SewSubStage.h"

#include <optional>
#include <vector>

namespace engine
{
class Object;
}
class StaplePart;
class Wound;

// Closing a wound with staples drawn by the finger: each staple runs from where the finger went
// down to where it lifted. A staple that crosses the wound's axis at close to a right angle,
// with both ends beside the wound (not on it) and near enough to the crossing, closes the
// fragment under the crossing and partly closes its neighbours; its ends then follow the wound.
// A staple that fails any test disappears. The stage finishes once the wound's closed share
// reaches successPercentage.
//
// All judgement is on the ground plane: a 3D point p stands for (p.x, p.z).
class StapleTypeStitch : public SewSubStage
{
public:
  // Designer-set.
  Prefab staplePartTemplate; // its object carries a StaplePart
  engine::Ref<engine::Object> staplePartParent;
  engine::LayerMask characterLayer = engine::LayerMask::Nothing();
  engine::LayerMask woundLayer = engine::LayerMask::Nothing();
  // Added to the touch position before each ray cast, in screen heights.
  engine::Vec3 offset{0.0f};
  // Largest deviation from a right angle to the wound's axis, degrees (bounds are strict).
  float rotationTolerance = 20.0f;
  // Added to the fragment's offset: the longest distance from the crossing to either end.
  float distanceTolerance = 0.05f;
  float decreasePercentageOfNeighborBlendShape = 0.3f;
  float successPercentage = 0.95f;
  // The tool the selector and the stage bar name while wounds are stapled; an empty name: the
  // sewing stage's own (the needle).
  GameplayStageToolData toolData;

  static constexpr float kEndRayRaise = 3.0f;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;
  void OnStartGameplayStage(bool isCorrectRequiredStage) override;
  void OnStopGameplayStage() override;
  void CustomUpdate(bool isActive, bool isCorrectRequiredStage) override;

  void Wound_OnClosedWoundFragment();

  // The crossing of the infinite line through a and b with the one through c and d; empty when
  // they are parallel. Not limited to either segment.
  static std::optional<engine::Vec2> GetIntersectionPointCoordinates(const engine::Vec2& a,
                                                                     const engine::Vec2& b,
                                                                     const engine::Vec2& c,
                                                                     const engine::Vec2& d);
  // |signed angle from (a - b) to the wound's direction| strictly inside 90 +- tolerance.
  static bool IsValidRotation(const engine::Vec2& a, const engine::Vec2& b,
                              const engine::Vec2& woundDirection, float tolerance);

  bool IsPlacedFirstPoint() const { return _isPlacedFirstPoint; }
  bool IsActive() const { return _isActive; }
  // Staples that succeeded since the current gameplay started.
  const std::vector<engine::Ref<StaplePart>>& StapleParts() const { return _stapleParts; }
  Wound* GetWound() const { return _wound.Get(); }

private:
  bool RaycastTouch(engine::Vec3& point) const;
  void JudgeStaple();
  bool IsPointsOnMesh() const;
  bool IsValidDistance(const engine::Vec2& intersectionPoint);
  void FailStaple();
  void SuccessStaple();

  bool _isPlacedFirstPoint = false;
  engine::Ref<StaplePart> _staplePart;
  engine::Ref<Wound> _wound;
  engine::Connection _closedConnection;
  bool _isActive = false;
  std::vector<engine::Ref<StaplePart>> _stapleParts;
  int _closestBlendShapeIndex = 0;
};
