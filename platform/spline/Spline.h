#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform
{

// How a point's two tangents relate when an editor moves one of them. Evaluation always uses
// both tangents as they are stored.
enum class SplinePointKind
{
  Mirrored = 0, // the second tangent mirrors the first through the point
  Broken = 1,   // independent tangents: a corner
  Free = 2,     // opposite directions, independent lengths
};

// One point of a spline, in world space. The tangents are the positions of the curve's control
// handles before (tangent) and after (tangent2) the point; a point whose tangents both sit on
// its position joins its neighbours with straight-starting segments.
struct SplinePoint
{
  engine::Vec3 position{0.0f};
  engine::Vec3 tangent{0.0f};
  engine::Vec3 tangent2{0.0f};
  engine::Vec3 normal{0.0f, 1.0f, 0.0f};
  float size = 1.0f;
  engine::Color color = engine::Color::White();
  SplinePointKind kind = SplinePointKind::Free;

  SplinePoint() = default;
  // A blank point at p: both tangents at p, normal up, size 1, white, kind Free.
  explicit SplinePoint(const engine::Vec3& p) : position(p), tangent(p), tangent2(p) {}

  // Moves the point and its two handles together.
  void SetPosition(const engine::Vec3& p)
  {
    const engine::Vec3 delta = p - position;
    position = p;
    tangent += delta;
    tangent2 += delta;
  }
};

// The spline at one percent: position, unit direction of travel, unit normal (the points'
// normals made perpendicular to the direction), size and colour.
struct SplineSample
{
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};
  engine::Vec3 up{0.0f, 1.0f, 0.0f};
  float size = 1.0f;
  engine::Color color = engine::Color::White();
  double percent = 0.0;
};

// An open curve through its points, in world space: a cubic Bezier segment between each pair
// of neighbours (from a point, towards its tangent2, arriving from the next point's tangent),
// or straight lines for Type::Linear.
//
// Percent: 0 at the first point, 1 at the last; every segment takes an equal share, so point i
// of n sits at percent i / (n - 1) exactly, whatever the segments' lengths. A spline of one
// point is that point at every percent; an empty spline evaluates to the origin.
class Spline : public engine::Component
{
public:
  enum class Type
  {
    Bezier,
    Linear,
  };
  Type type = Type::Bezier;

  int pointCount() const { return static_cast<int>(_points.size()); }
  const std::vector<SplinePoint>& points() const { return _points; }
  void SetPoints(std::span<const SplinePoint> points);
  // Sets point `index`. An index at or past the end grows the spline to index + 1 points; points
  // added before it (when index is beyond the end) are copies of the new point. A negative
  // index is refused with an error.
  void SetPoint(int index, const SplinePoint& point);
  // The point at `index`; a blank point at the origin for an index out of range.
  SplinePoint GetPoint(int index) const;
  engine::Vec3 GetPointPosition(int index) const { return GetPoint(index).position; }
  // Moves point `index` with its tangents. Out of range indices are refused with an error.
  void SetPointPosition(int index, const engine::Vec3& position);
  void SetPointTangents(int index, const engine::Vec3& tangent, const engine::Vec3& tangent2);
  void SetPointNormal(int index, const engine::Vec3& normal);
  void SetPointSize(int index, float size);
  void SetPointColor(int index, const engine::Color& color);

  // Percent of point `index`: index / (pointCount - 1), 0 for a single point; clamped to the
  // spline's points.
  double GetPointPercent(int index) const;

  // Percents outside 0..1 are clamped.
  SplineSample Evaluate(double percent) const;
  engine::Vec3 EvaluatePosition(double percent) const;
  // The percent of the spline point nearest to `point`.
  double Project(const engine::Vec3& point) const;
  // Arc length between two percents (world units), measured along `samplesPerSegment`
  // chords per segment.
  float CalculateLength(double from = 0.0, double to = 1.0, int samplesPerSegment = 16) const;

  // Bumped by every change of the points (setting a value a point already has is no change).
  uint64_t version() const { return _version; }
  // The version at which point `index` last changed; 0 for an index out of range.
  uint64_t pointVersion(int index) const;

private:
  bool CheckIndex(int index, const char* what) const;
  void SegmentAt(double percent, int& segment, float& u) const;
  engine::Vec3 SegmentPosition(int segment, float u) const;
  engine::Vec3 SegmentDerivative(int segment, float u) const;

  void Touch(size_t index) { _pointVersions[index] = ++_version; }

  std::vector<SplinePoint> _points;
  std::vector<uint64_t> _pointVersions; // per point: the version of its last change
  uint64_t _version = 1;
};

} // namespace platform
