#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/UIChanges.h"

namespace engine
{
class Object;
}

namespace engine::ui
{

// Controls a whole subtree of the UI at once: its opacity, whether its controls respond, and
// whether it takes touches at all. Effective values combine down the tree: alphas multiply,
// interactable and blocksInput must hold for every group from the element up to the canvas (or up
// to the first group that ignores its parents). A disabled group counts for nothing.
class PanelGroup : public Component
{
public:
  PanelGroup() { AddKinds(kGroupKind); }
  // Controls below respond to touches only while this holds.
  Watched<bool> interactable = true;
  // Graphics below are hit by touches (and so count as "pointer over UI") only while this holds.
  Watched<bool> blocksInput = true;
  // Groups above this one are not looked at.
  Watched<bool> ignoreParentGroups = false;

  // Clamped to [0, 1]; a NaN is read as 0.
  float alpha() const { return _alpha; }
  void SetAlpha(float alpha);

private:
  float _alpha = 1.0f;
};

// The combined panel groups at one element.
struct GroupState
{
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksInput = true;

  friend bool operator==(const GroupState&, const GroupState&) = default;
};

// The combined enabled groups on `object` and its ancestors.
GroupState ResolveGroups(const Object& object);
// The state below `object`, given the state above it (the step ResolveGroups repeats).
GroupState ApplyGroups(const Object& object, const GroupState& above);

} // namespace engine::ui
