#pragma once

#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <vector>

// The designer's drawing aids of a scene: world segments that stay for a while (scaled game
// time). Game code adds them; the window's F3 overlay draws the live ones; headless runs only
// keep them. Reached through scene.System<DebugShapes>().
class DebugShapes final : public engine::FrameSystem
{
public:
  struct Segment
  {
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    engine::Color color = engine::Color::White();
    float until = 0.0f; // scene time after which it is gone
  };

  explicit DebugShapes(engine::Scene& scene) : _scene(scene) {}

  void AddLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color& color,
               float duration);
  // The twelve edges of the box.
  void AddBox(const engine::Vec3& min, const engine::Vec3& max, const engine::Color& color,
              float duration);
  // The segments still to be drawn now.
  std::vector<Segment> Live() const;

  void OnEndOfFrame() override;

private:
  engine::Scene& _scene;
  std::vector<Segment> _segments;
};
