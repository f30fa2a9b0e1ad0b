/*
 * Holds the lists of enabled nodes and tubes and runs them in one pass. Add and Remove go through
 * two templates that keep each list free of duplicates, and the references let UpdateNow skip an
 * item that is gone.
 */
#include "platform/spline/SplineUpdater.h"

#include "platform/spline/SplineNode.h"
#include "platform/spline/TubeGenerator.h"

#include <algorithm>

namespace platform
{
namespace
{
template <class T> void AddOnce(std::vector<engine::Ref<T>>& list, T& item)
{
  for (const auto& r : list)
    if (r.Get() == &item)
      return;
  list.emplace_back(&item);
}

template <class T> void RemoveItem(std::vector<engine::Ref<T>>& list, T& item)
{
  // Empty references go as well, so a removal also clears out items that no longer exist.
  std::erase_if(list, [&](const engine::Ref<T>& r) { return !r || r.Get() == &item; });
}
} // namespace

void SplineUpdater::Add(SplineNode& node)
{
  AddOnce(_nodes, node);
}
void SplineUpdater::Remove(SplineNode& node)
{
  RemoveItem(_nodes, node);
}
void SplineUpdater::Add(TubeGenerator& tube)
{
  AddOnce(_tubes, tube);
}
void SplineUpdater::Remove(TubeGenerator& tube)
{
  RemoveItem(_tubes, tube);
}

void SplineUpdater::UpdateNow()
{
  // Index loops: a hook may enable or disable nodes and tubes while this runs.
  for (size_t i = 0; i < _nodes.size(); ++i)
    if (SplineNode* n = _nodes[i].Get())
      n->UpdateConnectedPoints();
  // Tubes wait until the nodes are done, so they read points already moved in this pass, not those
  // of the frame before.
  for (size_t i = 0; i < _tubes.size(); ++i)
    if (TubeGenerator* t = _tubes[i].Get())
      t->RebuildIfChanged();
}

} // namespace platform
