#pragma once

#include "engine/core/Scene.h"
#include "engine/math/Math.h"

namespace engine
{

// The size of the screen the scene is shown on, in pixels: scene.System<Screen>(). Screen
// coordinates have their origin at the bottom left corner with y up. Headless runs keep the
// default portrait phone screen; a window sets its drawable size.
class Screen : public FrameSystem
{
public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  explicit Screen(Scene&) {}

  int width() const { return _width; }
  int height() const { return _height; }
  Vec2 size() const { return Vec2(static_cast<float>(_width), static_cast<float>(_height)); }
  // Sizes below 1 pixel count as 1.
  void SetResolution(int width, int height)
  {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
  }

private:
  int _width = kDefaultWidth;
  int _height = kDefaultHeight;
};

} // namespace engine
