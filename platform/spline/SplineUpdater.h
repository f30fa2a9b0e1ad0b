#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <vector>

namespace platform
{

class SplineNode;
class TubeGenerator;

// Once per frame, before drawing: moves the points of enabled nodes to their objects, then
// rebuilds the enabled tubes whose spline or settings changed. scene.System<SplineUpdater>().
class SplineUpdater : public engine::FrameSystem
{
public:
  explicit SplineUpdater(engine::Scene&) {}

  void Add(SplineNode& node);
  void Remove(SplineNode& node);
  void Add(TubeGenerator& tube);
  void Remove(TubeGenerator& tube);

  // What a frame does; callable at any time.
  void UpdateNow();
  void OnRender() override { UpdateNow(); }

private:
  std::vector<engine::Ref<SplineNode>> _nodes;
  std::vector<engine::Ref<TubeGenerator>> _tubes;
};

} // namespace platform
