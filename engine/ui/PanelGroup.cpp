#include "engine/ui/PanelGroup.h"

#include "engine/core/Object.h"
#include "engine/math/Math.h"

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
  const auto groups = object.GetComponents<PanelGroup>();
  for (const PanelGroup* g : groups)
    if (g->enabled() && g->ignoreParentGroups)
      state = GroupState{};
  for (const PanelGroup* g : groups)
  {
    if (!g->enabled())
      continue;
    state.alpha *= g->alpha();
    state.interactable = state.interactable && g->interactable;
    state.blocksInput = state.blocksInput && g->blocksInput;
  }
  return state;
}

GroupState ResolveGroups(const Object& object)
{
  std::vector<const Object*> chain;
  for (const Object* o = &object; o; o = o->parent())
    chain.push_back(o);
  GroupState state;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    state = ApplyGroups(**it, state);
  return state;
}

} // namespace engine::ui
