#pragma once

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

#include <span>
#include <vector>

namespace engine
{

// A polyline drawn as a flat strip facing the camera. Positions are world positions when
// useWorldSpace is set (the default), else local to the object. Width and colour run linearly
// from the first position to the last.
class LineRenderer : public Renderer
{
public:
  bool useWorldSpace = true;
  // Joins the last position back to the first.
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(_positions.size()); }
  // Growing adds positions at the origin; shrinking drops the last ones. Negative counts as 0.
  void SetPositionCount(int count);
  // An index outside 0..positionCount()-1 is refused with an error naming the object.
  void SetPosition(int index, const Vec3& position);
  // The position at `index`; the origin for an index out of range.
  Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> positions);
  const std::vector<Vec3>& positions() const { return _positions; }
  // Position `index` in world space, whatever useWorldSpace says.
  Vec3 GetWorldPosition(int index) const;
  // Width at a fraction (0 first position, 1 last) of the line.
  float WidthAt(float fraction) const;
  Color ColorAt(float fraction) const;

  // The box around the world positions, widened by half the larger width.
  Bounds bounds() const override;

private:
  std::vector<Vec3> _positions;
};

} // namespace engine
