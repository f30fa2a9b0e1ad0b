/*
 * Keeps timed line segments in one list, each with the scene time at which it ends. Live filters
 * by that time without changing the list, and OnEndOfFrame erases what has run out.
 */
#include "game/core/DebugShapes.h"

#include <algorithm>

void DebugShapes::AddLine(const engine::Vec3& from, const engine::Vec3& to,
                          const engine::Color& color, float duration)
{
  _segments.push_back({from, to, color, _scene.time().time() + duration});
}

void DebugShapes::AddBox(const engine::Vec3& lo, const engine::Vec3& hi, const engine::Color& color,
                         float duration)
{
  // Bits 0, 1 and 2 of the index choose hi over lo on x, y and z: corner 5 is (hi.x, lo.y, hi.z).
  const auto corner = [&](int i)
  { return engine::Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  // Corners i and j share an edge when they differ along one axis only.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit))
        AddLine(corner(i), corner(i | bit), color, duration);
}

std::vector<DebugShapes::Segment> DebugShapes::Live() const
{
  std::vector<Segment> live;
  const float now = _scene.time().time();
  // A segment ending exactly now still counts, so one with duration 0 is live in the frame that
  // adds it.
  for (const Segment& s : _segments)
    if (s.until >= now)
      live.push_back(s);
  return live;
}

void DebugShapes::OnEndOfFrame()
{
  const float now = _scene.time().time();
  std::erase_if(_segments, [now](const Segment& s) { return s.until < now; });
}
