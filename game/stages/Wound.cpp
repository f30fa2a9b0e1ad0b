/*
 * Opens and closes a wound by tweening blend-shape weights on its skinned mesh. A touch point
 * picks the nearest joint, whose index names the fragment; the opening tween then feeds relative
 * weights to SetBlendShapeWeight, which scales them by the shape's maximum, writes them to the
 * renderer and tells the listeners. SetUp builds the shared state (fragment count, joints,
 * direction, opened flags), so the methods that read it run SetUp first. The collider follows the
 * mesh only when UpdateMeshColliderWithBlendShapeWeights is called, so bake before a ray cast that
 * must hit the current shape.
 */
#include "game/stages/Wound.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr float kDefaultMaxWeight = 100.0f;
}

void Wound::Awake()
{
  SetUp();
}

// Puts the mesh into its starting pose whenever the component is enabled, overwriting weights left
// by earlier animations. The loop covers the general blend shape too: with isOpenStart it goes to
// its maximum along with the fragments.
void Wound::OnEnable()
{
  SetUp();
  engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  if (!mesh)
    return;
  const int count = mesh->blendShapeCount();
  for (int i = 0; i < count; ++i)
    mesh->SetBlendShapeWeight(i, isOpenStart ? MaxWeight(i) : 0.0f);
}

void Wound::SetUp() const
{
  // A second pass would throw away the joints, count and direction given through the setters,
  // clear the opened flags and repeat the warnings.
  if (_isSetUp)
    return;
  _isSetUp = true;
  const engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  const int shapes = mesh ? mesh->blendShapeCount() : 0;
  // The last shape is the general one, so a mesh with 5 blend shapes has 4 fragments. No mesh, or
  // one without shapes, gives 0 rather than -1.
  _woundFragmentCount = shapes > 0 ? shapes - 1 : 0;
  _woundFragments.clear();
  for (int i = 0; i < _woundFragmentCount; ++i)
    _woundFragments[i] = false;
  _blendShapeJoints.clear();
  // Child order decides which joint belongs to which fragment, so reordering the children sends
  // touches to other fragments.
  if (const engine::Object* parent = joints.Get())
    for (const auto& child : parent->children())
      _blendShapeJoints.emplace_back(child.get());
  // With either point missing the direction stays (0, 0). Height is dropped: top (3, 1, 5) and
  // bottom (1, 0, 2) give (2, 3).
  if (topReferencePoint && bottomReferencePoint)
  {
    const engine::Vec3 top = topReferencePoint->transform().position();
    const engine::Vec3 bottom = bottomReferencePoint->transform().position();
    _direction2D = {top.x - bottom.x, top.z - bottom.z};
  }

  // The designer promises; a broken one is named once so the content can be fixed.
  const std::string name = "Wound '" + object().name() + "': ";
  if (!mesh)
    engine::Log::Warning(name + "has no wound mesh; it has no fragments");
  else if (static_cast<int>(blendShapesMaxWeights.size()) != shapes)
    engine::Log::Warning(name + "blendShapesMaxWeights has " +
                         std::to_string(blendShapesMaxWeights.size()) + " entries, the mesh has " +
                         std::to_string(shapes) + " blend shapes");
  if (mesh && static_cast<int>(_blendShapeJoints.size()) != _woundFragmentCount)
    engine::Log::Warning(name + "has " + std::to_string(_blendShapeJoints.size()) + " joints for " +
                         std::to_string(_woundFragmentCount) + " fragments");
  // The negated test also catches NaN, in step with MaxWeight, which falls back to 100 for the
  // same values.
  for (size_t i = 0; i < blendShapesMaxWeights.size(); ++i)
    if (!(blendShapesMaxWeights[i] > 0.0f))
      engine::Log::Warning(name + "blendShapesMaxWeights[" + std::to_string(i) +
                           "] is not above 0; 100 is used");
}

const std::vector<engine::Ref<engine::Object>>& Wound::BlendShapeJoints() const
{
  SetUp();
  return _blendShapeJoints;
}

void Wound::SetBlendShapeJoints(std::vector<engine::Ref<engine::Object>> blendShapeJoints)
{
  // Set-up has to come first: run later, by the next query, it would replace this list with the
  // children of `joints`.
  SetUp();
  _blendShapeJoints = std::move(blendShapeJoints);
}

int Wound::WoundFragmentCount() const
{
  SetUp();
  return _woundFragmentCount;
}

void Wound::SetWoundFragmentCount(int count)
{
  SetUp();
  _woundFragmentCount = count < 0 ? 0 : count;
}

engine::Vec2 Wound::Direction2D() const
{
  SetUp();
  return _direction2D;
}

void Wound::SetDirection2D(const engine::Vec2& direction)
{
  SetUp();
  _direction2D = direction;
}

// The result is above 0 whatever the data holds, so callers can divide by it. With maxima {80, 0},
// index 0 gives 80, index 1 gives 100 and index 2, past the end, gives 100.
float Wound::MaxWeight(int index) const
{
  if (index < 0 || index >= static_cast<int>(blendShapesMaxWeights.size()))
    return kDefaultMaxWeight;
  const float max = blendShapesMaxWeights[static_cast<size_t>(index)];
  return max > 0.0f ? max : kDefaultMaxWeight;
}

// Asks the mesh only when the designer's list is empty. Without a mesh, or with one that has no
// shapes, the result is -1, which the general animations take as nothing to do.
int Wound::GeneralBlendShapeIndex() const
{
  if (!blendShapesMaxWeights.empty())
    return static_cast<int>(blendShapesMaxWeights.size()) - 1;
  const engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  return mesh ? mesh->blendShapeCount() - 1 : -1;
}

float Wound::GeneralBlendShapePercentage() const
{
  const engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  if (!mesh || mesh->blendShapeCount() == 0)
    return 0.0f;
  return mesh->GetBlendShapeWeight(mesh->blendShapeCount() - 1) / 100.0f;
}

bool Wound::IsFragmentOpened(int index) const
{
  SetUp();
  // A lookup with find adds no entry to the map when the index is unknown, as [] would.
  const auto it = _woundFragments.find(index);
  return it != _woundFragments.end() && it->second;
}

float Wound::GetBlendShapeActualWeight(int index) const
{
  const engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  return mesh ? mesh->GetBlendShapeWeight(index) : 0.0f;
}

float Wound::GetBlendShapeWeight(int index) const
{
  // With a maximum of 80, an actual weight of 40 is a relative weight of 50.
  return GetBlendShapeActualWeight(index) / MaxWeight(index) * 100.0f;
}

float Wound::GetBlendShapeOpenedPercentage(int index) const
{
  return MaxWeight(index) / 100.0f;
}

// Sums the weights before dividing, so a fragment with a larger maximum counts for more. Actual
// weights 100 and 0 with maxima 100 and 50 give 1 - 100 / 150, about 0.33. Without fragments the
// wound counts as closed, 1.
float Wound::GetPercentageBlendShapeWeight() const
{
  const int n = WoundFragmentCount();
  float actual = 0.0f;
  float max = 0.0f;
  for (int i = 0; i < n; ++i)
  {
    actual += GetBlendShapeActualWeight(i);
    max += MaxWeight(i);
  }
  return max > 0.0f ? 1.0f - actual / max : 1.0f;
}

void Wound::SetActualWeight(int index, float actual)
{
  engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  // The bound is the mesh's shape count, not the fragment count, so the general blend shape passes
  // too.
  if (mesh && index >= 0 && index < mesh->blendShapeCount())
    mesh->SetBlendShapeWeight(index, actual);
}

void Wound::SetBlendShapeWeight(int index, float weight, bool updateAllBlendShape)
{
  // Relative 50 with a maximum of 80 writes an actual weight of 40; without `updateAllBlendShape`
  // the event then carries 0.5 and 0.4.
  const float actual = weight / 100.0f * MaxWeight(index);
  SetActualWeight(index, actual);
  if (!updateAllBlendShape)
  {
    OnBlendShapeWeightChanged.Invoke(index, weight / 100.0f,
                                     GetBlendShapeActualWeight(index) / 100.0f);
    return;
  }
  // The general blend shape shifts the offset of every fragment (see GetOffset), so listeners hear
  // about the fragments rather than about `index`.
  const int n = WoundFragmentCount();
  for (int f = 0; f < n; ++f)
  {
    const float r = GetBlendShapeActualWeight(f);
    OnBlendShapeWeightChanged.Invoke(f, r / 100.0f, r / 100.0f * MaxWeight(f) / 100.0f);
  }
}

template <class T>
void Wound::TweenWeight(int index, bool updateAllBlendShape, T from, T to, float duration,
                        engine::Event<> Wound::*done)
{
  // The callbacks hold a Ref and look the wound up on every call, because the tween may still fire
  // after the wound is gone.
  engine::Ref<Wound> self(this);
  engine::Tween tween =
      engine::Tween::FromTo(
          scene(),
          [self, index, updateAllBlendShape](const T& value)
          {
            if (auto* w = self.Get())
              w->SetBlendShapeWeight(index, static_cast<float>(value), updateAllBlendShape);
          },
          from, to, duration)
          .SetEase(engine::Ease::Linear)
          .SetTarget(*this);
  if (done)
    tween.OnComplete(
        [self, done]
        {
          if (auto* w = self.Get())
            (w->*done).Invoke();
        });
}

void Wound::OpenWoundFragment(int index)
{
  SetUp();
  if (index < 0 || index >= _woundFragmentCount || _woundFragments[index])
    return;
  // Marked before the event is raised, so a listener that asks for the same fragment again is
  // turned away and no second tween starts.
  _woundFragments[index] = true;
  OnTouchedWoundFragment.Invoke();
  TweenWeight(index, false, 0, 100, kOpenDuration, &Wound::OnOpenedWoundFragment);
}

void Wound::CloseWoundFragment(int index, float endWeight)
{
  if (index < 0 || index >= WoundFragmentCount())
    return;
  // Starting from the current relative weight avoids a jump when the fragment is only partly open.
  // The opened flag stays set, so OpenWoundFragment will not open this fragment again.
  TweenWeight(index, false, GetBlendShapeWeight(index), endWeight, kCloseDuration,
              &Wound::OnClosedWoundFragment);
}

void Wound::OpenGeneralBlendShape()
{
  const int last = GeneralBlendShapeIndex();
  if (last < 0)
    return;
  // An integer value, as the fragments' opening: whole steps of the relative weight.
  TweenWeight(last, true, 0, 100, kOpenDuration);
}

void Wound::ChangeGeneralBlendShape(float endWeight)
{
  const int last = GeneralBlendShapeIndex();
  if (last < 0)
    return;
  TweenWeight(last, true, GetBlendShapeWeight(last), endWeight, kOpenDuration);
}

void Wound::ChangeNeighborBlendShapesWeight(int middleBlendShapeIndex, float percentageOfChanging)
{
  const int n = WoundFragmentCount();
  std::vector<int> neighbors;
  // An end fragment has one neighbour. In a wound with a single fragment, index 0 still names
  // neighbour 1, which CloseWoundFragment ignores as out of range.
  if (middleBlendShapeIndex == 0)
    neighbors = {1};
  else if (middleBlendShapeIndex == n - 1)
    neighbors = {middleBlendShapeIndex - 1};
  else
    neighbors = {middleBlendShapeIndex + 1, middleBlendShapeIndex - 1};
  // With an actual weight of 80, a maximum of 100 and a share of 0.25 the target is 55; a share of
  // 0.9 would give -10 and is clamped to 0.
  for (int i : neighbors)
  {
    // An actual weight less a share of the maximum, passed on as a relative weight: the two agree
    // while the maxima are 100.
    const float target = engine::math::Clamp(
        GetBlendShapeActualWeight(i) - MaxWeight(i) * percentageOfChanging, 0.0f, 100.0f);
    CloseWoundFragment(i, target);
  }
}

int Wound::FindClosestBlendShapeIndex(const engine::Vec3& point) const
{
  const auto& list = BlendShapeJoints();
  int best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  // Missing joints are skipped but keep their place, so the result is still a fragment index. The
  // strict comparison below leaves a tie with the earlier joint.
  for (size_t i = 0; i < list.size(); ++i)
  {
    const engine::Object* joint = list[i].Get();
    if (!joint)
      continue;
    const float d = engine::math::Distance(joint->transform().position(), point);
    if (d < bestDistance)
    {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Wound::FindAndOpenCloseBlendShape(const engine::Vec3& point)
{
  const auto& list = BlendShapeJoints();
  const int index = FindClosestBlendShapeIndex(point);
  // The search also answers 0 when it found no joint at all, so the index and the joint behind it
  // are checked before use.
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)])
    return;
  const engine::Vec3 joint = list[static_cast<size_t>(index)]->transform().position();
  if (engine::math::Distance(joint, point) < kJointTouchDistance)
    OpenWoundFragment(index);
}

float Wound::GetOffset(int blendShapeIndex) const
{
  const float s = transform().localScale().z;
  const float o = blendShapeOpenedOffset;
  const float c = blendShapeClosedOffset;
  const float a = GetBlendShapeActualWeight(blendShapeIndex);
  float g = GeneralBlendShapePercentage();
  if (std::isnan(g))
    g = 0.0f;
  // Runs from the closed offset to the opened one with the fragment's weight, then adds the
  // general shape's share of the opened offset. With s = 1, c = 0.1, o = 0.5 and a = 50, the
  // result is 0.3 for g = 0 and 0.55 for g = 0.5.
  return s * ((o - c) * a / 100.0f + c + g * o);
}

void Wound::UpdateMeshColliderWithBlendShapeWeights()
{
  engine::SkinnedMeshRenderer* mesh = woundMesh.Get();
  engine::MeshCollider* collider = meshCollider.Get();
  if (!mesh || !collider)
    return;
  // One baked mesh of our own, baked into again on every call: the collider rebuilds its
  // hierarchy from the new version, and the renderer's source mesh is never touched.
  if (!_bakedMesh)
    _bakedMesh = std::make_shared<engine::Mesh>("Wound baked");
  mesh->BakeMesh(*_bakedMesh);
  // Needed on the first bake, or when the collider has been given another mesh since.
  if (collider->sharedMesh() != _bakedMesh)
    collider->SetSharedMesh(_bakedMesh);
}

bool Wound::Raycast(const engine::Vec3& origin, const engine::Vec3& direction,
                    engine::RaycastHit& raycastHit, float distance) const
{
  const engine::MeshCollider* collider = meshCollider.Get();
  if (!collider)
    return false;
  // Tests the shape of the last bake, not weights changed after it.
  return collider->Raycast(engine::Ray(origin, direction), raycastHit, distance);
}
