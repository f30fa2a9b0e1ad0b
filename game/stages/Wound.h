#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

#include <map>
#include <memory>
#include <vector>

namespace engine
{
class Mesh;
class MeshCollider;
class Object;
class SkinnedMeshRenderer;
} // namespace engine

// One wound on the patient as a deformable mesh. Blend shapes 0 to n-1 of the mesh open one
// fragment (a stretch along the wound) each; blend shape n, the last, is the general blend shape
// that opens or closes the whole wound at once. Fragment i has a joint marker, child i of
// `joints`, lying on the wound's axis.
//
// Weights come in three units:
//   actual    the renderer's blend-shape weight (normally 0 to 100);
//   relative  0 to 100, the percentage of that shape's maximum (blendShapesMaxWeights[i]);
//   fraction  0 to 1.
//
// The wound's axis runs between the two reference points; its local forward (z) axis points
// across the wound, from the axis towards one edge, and GetOffset is measured along it.
//
// The component trusts its designer data (one joint per fragment, one maximum weight per blend
// shape, each above 0) and says so once in the log when the data breaks that promise; indices
// out of range are then ignored and a missing or non-positive maximum counts as 100, so bad data
// never crashes the game.
class Wound : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<engine::Object> topReferencePoint;
  engine::Ref<engine::Object> bottomReferencePoint;
  // Parent of the fragment joints: child i belongs to fragment i.
  engine::Ref<engine::Object> joints;
  engine::Ref<engine::SkinnedMeshRenderer> woundMesh;
  engine::Ref<engine::MeshCollider> meshCollider;
  float blendShapeOpenedOffset = 0.0f; // world units
  float blendShapeClosedOffset = 0.0f; // world units
  bool isOpenStart = false;
  // Fragments first, the general blend shape last.
  std::vector<float> blendShapesMaxWeights;

  // Raised when OpenWoundFragment accepts a fragment, before its opening animation starts.
  engine::Event<> OnTouchedWoundFragment;
  // Raised when a fragment's opening animation completes.
  engine::Event<> OnOpenedWoundFragment;
  // Raised when a closing animation of CloseWoundFragment completes (neighbour closes too).
  engine::Event<> OnClosedWoundFragment;
  // (fragment index, weight, actual weight) as SetBlendShapeWeight describes.
  engine::Event<int, float, float> OnBlendShapeWeightChanged;

  // Run-time state, set up when the component is set up (or on first use before that).
  const std::vector<engine::Ref<engine::Object>>& BlendShapeJoints() const;
  void SetBlendShapeJoints(std::vector<engine::Ref<engine::Object>> blendShapeJoints);
  int WoundFragmentCount() const;
  void SetWoundFragmentCount(int count);
  // (top.x - bottom.x, top.z - bottom.z), taken once at set-up; not normalised.
  engine::Vec2 Direction2D() const;
  void SetDirection2D(const engine::Vec2& direction);

  // Actual weight of the general blend shape / 100.
  float GeneralBlendShapePercentage() const;
  // Index of the general blend shape: the length of blendShapesMaxWeights - 1.
  int GeneralBlendShapeIndex() const;
  // Whether fragment `index` has been opened by OpenWoundFragment (never reset).
  bool IsFragmentOpened(int index) const;

  float GetBlendShapeActualWeight(int index) const;
  // Relative weight: actual / maximum x 100.
  float GetBlendShapeWeight(int index) const;
  // The fully open actual weight as a fraction: maximum / 100.
  float GetBlendShapeOpenedPercentage(int index) const;
  // Closed share of the fragments: 0 every fragment fully open, 1 every one fully closed. The
  // general blend shape does not count.
  float GetPercentageBlendShapeWeight() const;
  // Sets blend shape `index` to `weight` (relative, 0 to 100). Without `updateAllBlendShape`
  // raises OnBlendShapeWeightChanged(index, weight / 100, actual / 100); with it raises one event
  // per fragment f, in order, (f, r / 100, r / 100 x max_f / 100) with r the fragment's actual
  // weight, and none for `index` itself.
  void SetBlendShapeWeight(int index, float weight, bool updateAllBlendShape);

  // Animations (linear tweens, not stored; a new one does not stop an older one on the same shape).
  // Opens fragment `index` once in the component's life: 0 to 100 over 0.7 s. Ignored for an
  // index out of range or a fragment opened before.
  void OpenWoundFragment(int index);
  // From the fragment's current relative weight to `endWeight` (relative) over 0.2 s.
  void CloseWoundFragment(int index, float endWeight);
  // General blend shape 0 to 100 over 0.7 s, re-announcing every fragment on each update.
  void OpenGeneralBlendShape();
  void ChangeGeneralBlendShape(float endWeight);
  // Partly closes the fragments next to `middleBlendShapeIndex` by a share of their maximum.
  void ChangeNeighborBlendShapesWeight(int middleBlendShapeIndex, float percentageOfChanging);

  // The joint nearest to `point`; the lower index on ties; 0 without joints.
  int FindClosestBlendShapeIndex(const engine::Vec3& point) const;
  // Opens the nearest fragment when its joint lies closer than 0.01 units to `point`.
  void FindAndOpenCloseBlendShape(const engine::Vec3& point);
  // Current distance of a fragment's edges from the axis, world units.
  float GetOffset(int blendShapeIndex) const;
  // Bakes the mesh as deformed now into the collider's mesh, so ray casts hit what is shown.
  void UpdateMeshColliderWithBlendShapeWeights();
  // Casts against meshCollider alone.
  bool Raycast(const engine::Vec3& origin, const engine::Vec3& direction,
               engine::RaycastHit& raycastHit, float distance) const;

  static constexpr float kOpenDuration = 0.7f;
  static constexpr float kCloseDuration = 0.2f;
  static constexpr float kJointTouchDistance = 0.01f;

protected:
  void Awake() override;
  void OnEnable() override;

private:
  void SetUp() const;
  float MaxWeight(int index) const;
  void SetActualWeight(int index, float actual);
  void AnimateGeneral(float from, float to);

  // Set-up is idempotent and may run from a const query issued before Awake.
  mutable bool _isSetUp = false;
  mutable int _woundFragmentCount = 0;
  mutable engine::Vec2 _direction2D{0.0f};
  mutable std::vector<engine::Ref<engine::Object>> _blendShapeJoints;
  mutable std::map<int, bool> _woundFragments;
  std::shared_ptr<engine::Mesh> _bakedMesh;
};
