#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <vector>

namespace platform
{

class PaintableTexture;

// Runs the painting pass once per frame, in the render phase: every paintable texture with
// queued stamps paints them and raises its modified event. scene.System<Painting>().
class Painting : public engine::FrameSystem
{
public:
  explicit Painting(engine::Scene&) {}

  void Register(PaintableTexture& texture);
  void OnRender() override;

private:
  std::vector<engine::Ref<PaintableTexture>> _textures;
};

} // namespace platform
