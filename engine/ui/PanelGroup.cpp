/*
 * Combines panel groups from the root down to an object. ResolveGroups walks the ancestors and
 * feeds each one's result into ApplyGroups for the next, while a caller already descending the
 * tree can use ApplyGroups alone.
 */
#include "engine/ui/PanelGroup.h"

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/ComponentKind.h"

#include <cmath>
#include <vector>

namespace engine::ui
{

void PanelGroup::SetAlpha(float alpha)
{
  _alpha = std::isnan(alpha) ? 0.0f : math::Clamp01(alpha);
}

GroupState ApplyGroups(const Object& object, const GroupState& above)
{
  GroupState state = above;
  // Resetting in a pass of its own makes component order irrelevant: a group that ignores its
  // parents drops the state from above, but not that of another group on the same object.
  ForEachOfKind<PanelGroup>(object, kGroupKind,
                            [&](const PanelGroup& g)
                            {
                              if (g.enabled() && g.ignoreParentGroups)
                                state = GroupState{};
                            });
  ForEachOfKind<PanelGroup>(object, kGroupKind,
                            [&](const PanelGroup& g)
                            {
                              if (!g.enabled())
                                return;
                              state.alpha *= g.alpha();
                              state.interactable = state.interactable && g.interactable;
                              state.blocksInput = state.blocksInput && g.blocksInput;
                            });
  return state;
}

GroupState ResolveGroups(const Object& object)
{
  std::vector<const Object*> chain;
  for (const Object* o = &object; o; o = o->parent())
    chain.push_back(o);
  GroupState state;
  // The chain was gathered from the object upwards, so it is read backwards; a reset must discard
  // what lies above it and keep what lies below. Two alphas of 0.5 end as 0.25.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    state = ApplyGroups(**it, state);
  return state;
}

} // namespace engine::ui
