/*
 * Stores editable curve points and evaluates the curve through them. SegmentAt turns a percent
 * into a segment and a local parameter u from 0 to 1, and SegmentPosition and SegmentDerivative
 * work from that pair; sampling, projection and length are built on them. These helpers read two
 * neighbouring points without checking, so their callers deal with lists of zero or one point
 * first. Edits stamp the affected points with a newly raised version, so a reader can tell which
 * points changed. _points and _pointVersions must keep the same size.
 */
#include "platform/spline/Spline.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform
{
using engine::Vec3;

void Spline::SetPoints(std::span<const SplinePoint> points)
{
  _points.assign(points.begin(), points.end());
  // One new version is shared by all points, since the whole list was replaced.
  _pointVersions.assign(_points.size(), ++_version);
}

uint64_t Spline::pointVersion(int index) const
{
  return index >= 0 && index < pointCount() ? _pointVersions[static_cast<size_t>(index)] : 0;
}

void Spline::SetPoint(int index, const SplinePoint& point)
{
  if (index < 0)
  {
    engine::Log::Error("Spline on '" + object().name() + "': point index " + std::to_string(index) +
                       " is negative; refused");
    return;
  }
  const size_t at = static_cast<size_t>(index);
  if (at >= _points.size())
  {
    const size_t from = _points.size();
    // Setting index 4 on a spline of 2 points adds points 2, 3 and 4 as copies of `point`; the
    // version rises once and all three carry it.
    _points.resize(at + 1, point);
    _pointVersions.resize(at + 1);
    ++_version;
    for (size_t i = from; i <= at; ++i)
      _pointVersions[i] = _version;
    return;
  }
  _points[at] = point;
  Touch(at);
}

SplinePoint Spline::GetPoint(int index) const
{
  if (index < 0 || index >= pointCount())
    return SplinePoint(Vec3(0.0f));
  return _points[static_cast<size_t>(index)];
}

// Shared guard of the single-property setters: logs which property was refused and returns false,
// so the setter leaves before indexing.
bool Spline::CheckIndex(int index, const char* what) const
{
  if (index >= 0 && index < pointCount())
    return true;
  engine::Log::Error("Spline on '" + object().name() + "': " + what + " of point " +
                     std::to_string(index) + " refused; the spline has " +
                     std::to_string(pointCount()) + " points");
  return false;
}

void Spline::SetPointPosition(int index, const Vec3& position)
{
  if (!CheckIndex(index, "position"))
    return;
  SplinePoint& p = _points[static_cast<size_t>(index)];
  // An equal value leaves the version alone, so readers comparing versions see no change.
  if (p.position == position)
    return;
  p.SetPosition(position);
  Touch(static_cast<size_t>(index));
}

void Spline::SetPointTangents(int index, const Vec3& tangent, const Vec3& tangent2)
{
  if (!CheckIndex(index, "tangents"))
    return;
  SplinePoint& p = _points[static_cast<size_t>(index)];
  if (p.tangent == tangent && p.tangent2 == tangent2)
    return;
  p.tangent = tangent;
  p.tangent2 = tangent2;
  Touch(static_cast<size_t>(index));
}

void Spline::SetPointNormal(int index, const Vec3& normal)
{
  if (!CheckIndex(index, "normal"))
    return;
  SplinePoint& p = _points[static_cast<size_t>(index)];
  if (p.normal == normal)
    return;
  p.normal = normal;
  Touch(static_cast<size_t>(index));
}

void Spline::SetPointSize(int index, float size)
{
  if (!CheckIndex(index, "size"))
    return;
  SplinePoint& p = _points[static_cast<size_t>(index)];
  if (p.size == size)
    return;
  p.size = size;
  Touch(static_cast<size_t>(index));
}

void Spline::SetPointColor(int index, const engine::Color& color)
{
  if (!CheckIndex(index, "colour"))
    return;
  SplinePoint& p = _points[static_cast<size_t>(index)];
  if (p.color == color)
    return;
  p.color = color;
  Touch(static_cast<size_t>(index));
}

double Spline::GetPointPercent(int index) const
{
  if (pointCount() <= 1)
    return 0.0;
  index = std::clamp(index, 0, pointCount() - 1);
  return static_cast<double>(index) / static_cast<double>(pointCount() - 1);
}

// Needs at least two points. Each segment takes an equal share of the percent range: with 5
// points, 0.5 gives x = 2, so segment 2 at u = 0.
void Spline::SegmentAt(double percent, int& segment, float& u) const
{
  const int segments = pointCount() - 1;
  // Written as a negated comparison so that NaN also becomes 0.
  if (!(percent > 0.0))
    percent = 0.0;
  if (percent > 1.0)
    percent = 1.0;
  const double x = percent * segments;
  // At percent 1 the floor is one past the last segment; the min keeps the last one, and u then
  // comes out as 1, its end point.
  segment = std::min(static_cast<int>(std::floor(x)), segments - 1);
  u = static_cast<float>(x - segment);
}

// The cubic Bezier's Bernstein form, with the handles facing each other, a.tangent2 and b.tangent,
// as inner control points. At u = 0 only a.position has weight, at u = 1 only b.position, so the
// curve passes through its points.
Vec3 Spline::SegmentPosition(int segment, float u) const
{
  const SplinePoint& a = _points[static_cast<size_t>(segment)];
  const SplinePoint& b = _points[static_cast<size_t>(segment) + 1];
  if (type == Type::Linear)
    return a.position + (b.position - a.position) * u;
  const float v = 1.0f - u;
  return a.position * (v * v * v) + a.tangent2 * (3.0f * v * v * u) +
         b.tangent * (3.0f * v * u * u) + b.position * (u * u * u);
}

// Derivative with respect to u, not percent or distance: its length varies along the segment, and
// Evaluate uses only its direction.
Vec3 Spline::SegmentDerivative(int segment, float u) const
{
  const SplinePoint& a = _points[static_cast<size_t>(segment)];
  const SplinePoint& b = _points[static_cast<size_t>(segment) + 1];
  if (type == Type::Linear)
    return b.position - a.position;
  const float v = 1.0f - u;
  return (a.tangent2 - a.position) * (3.0f * v * v) + (b.tangent - a.tangent2) * (6.0f * v * u) +
         (b.position - b.tangent) * (3.0f * u * u);
}

SplineSample Spline::Evaluate(double percent) const
{
  SplineSample s;
  // std::clamp would pass NaN through, so non-finite input is replaced first; infinities therefore
  // count as 0, not as an end.
  s.percent = std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 1.0);
  if (_points.empty())
    return s;
  if (_points.size() == 1)
  {
    const SplinePoint& p = _points.front();
    s.position = p.position;
    s.size = p.size;
    s.color = p.color;
    // A single point has no direction of travel, so forward keeps its default and the normal is
    // not made perpendicular to anything.
    s.up = engine::math::Normalized(p.normal);
    if (s.up == Vec3(0.0f))
      s.up = engine::math::kUp;
    return s;
  }
  int segment;
  float u;
  SegmentAt(s.percent, segment, u);
  const SplinePoint& a = _points[static_cast<size_t>(segment)];
  const SplinePoint& b = _points[static_cast<size_t>(segment) + 1];
  s.position = SegmentPosition(segment, u);
  s.size = a.size + (b.size - a.size) * u;
  s.color = engine::Color(
      a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
      a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u);

  // Direction of travel: the derivative, or where it vanishes (handles on their points), the
  // direction towards a nearby position, or the chord.
  Vec3 forward = engine::math::Normalized(SegmentDerivative(segment, u));
  // With a.tangent2 on a.position the derivative at u = 0 is zero although the curve does leave
  // the point. The difference across a small step, cut to the segment, still gives a direction.
  if (forward == Vec3(0.0f))
  {
    const float du = 1e-3f;
    const Vec3 ahead = SegmentPosition(segment, std::min(1.0f, u + du));
    const Vec3 behind = SegmentPosition(segment, std::max(0.0f, u - du));
    forward = engine::math::Normalized(ahead - behind);
  }
  if (forward == Vec3(0.0f))
    forward = engine::math::Normalized(b.position - a.position);
  // Reached when the points coincide too, so forward is still a unit vector.
  if (forward == Vec3(0.0f))
    forward = engine::math::kForward;
  s.forward = forward;

  Vec3 normal = engine::math::Normalized(a.normal + (b.normal - a.normal) * u);
  // Removes the part of the normal along the direction of travel. Nothing remains if the two are
  // parallel or the blended normals cancel out.
  normal = engine::math::Normalized(normal - forward * glm::dot(normal, forward));
  if (normal == Vec3(0.0f))
  {
    // World up is no use as a substitute when travel is almost vertical, because its perpendicular
    // part nearly vanishes; kForward takes over there.
    const Vec3 fallback = std::abs(forward.y) < 0.99f ? engine::math::kUp : engine::math::kForward;
    normal = engine::math::Normalized(fallback - forward * glm::dot(fallback, forward));
  }
  s.up = normal;
  return s;
}

Vec3 Spline::EvaluatePosition(double percent) const
{
  if (_points.empty())
    return Vec3(0.0f);
  if (_points.size() == 1)
    return _points.front().position;
  int segment;
  float u;
  SegmentAt(std::isfinite(percent) ? percent : 0.0, segment, u);
  return SegmentPosition(segment, u);
}

// Searches in two steps: 17 evenly spaced samples on each segment find the closest one, then the
// interval up to one sample either side of it is narrowed. The curve can have several local
// minima, so narrowing alone could settle on the wrong one.
double Spline::Project(const Vec3& point) const
{
  if (_points.size() <= 1)
    return 0.0;
  const int segments = pointCount() - 1;
  constexpr int kCoarse = 16;
  int bestSegment = 0;
  float bestU = 0.0f;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k <= kCoarse; ++k)
    {
      const float u = static_cast<float>(k) / kCoarse;
      const Vec3 d = SegmentPosition(s, u) - point;
      const float d2 = glm::dot(d, d);
      // The strict comparison keeps the earlier segment at a shared point; its u = 1 and the next
      // segment's u = 0 are the same percent.
      if (d2 < bestDistance)
      {
        bestDistance = d2;
        bestSegment = s;
        bestU = u;
      }
    }
  // Golden-section refinement around the best coarse sample.
  float lo = std::max(0.0f, bestU - 1.0f / kCoarse), hi = std::min(1.0f, bestU + 1.0f / kCoarse);
  // Squared distance has its minimum at the same place as distance and needs no square root.
  auto distance = [&](float u)
  {
    const Vec3 d = SegmentPosition(bestSegment, u) - point;
    return glm::dot(d, d);
  };
  constexpr float kRatio = 0.6180339887f;
  float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
  float f1 = distance(x1), f2 = distance(x2);
  // Each round drops the part beyond the worse probe and keeps about 0.618 of the interval. The
  // golden ratio makes the surviving probe fall where the other one is needed, so only one new
  // distance is computed per round.
  for (int i = 0; i < 40; ++i)
  {
    if (f1 < f2)
    {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kRatio * (hi - lo);
      f1 = distance(x1);
    }
    else
    {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kRatio * (hi - lo);
      f2 = distance(x2);
    }
  }
  float u = (lo + hi) * 0.5f;
  if (distance(bestU) <= distance(u)) // ties keep the sample: exact at the ends
    u = bestU;
  // Inverse of SegmentAt: segment 2 at u = 0.5 of 4 segments is 2.5 / 4 = 0.625.
  return (static_cast<double>(bestSegment) + u) / segments;
}

// Sums straight chords between samples, so a curved stretch comes out slightly short; more samples
// bring it closer. An empty or reversed range has length 0.
float Spline::CalculateLength(double from, double to, int samplesPerSegment) const
{
  if (_points.size() <= 1)
    return 0.0f;
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  if (to <= from)
    return 0.0f;
  const int segments = pointCount() - 1;
  // Scales the count to the range: 0.25 to 0.75 over 4 segments at 16 each gives 0.5 * 4 * 16 = 32
  // chords. Rounding up and the minimum of 1 keep a tiny range measured.
  const int samples = std::max(
      1, static_cast<int>(std::ceil((to - from) * segments * std::max(1, samplesPerSegment))));
  float length = 0.0f;
  Vec3 previous = EvaluatePosition(from);
  for (int i = 1; i <= samples; ++i)
  {
    // Computed from i each time rather than by adding a step, so rounding errors do not build up
    // along the range.
    const Vec3 p = EvaluatePosition(from + (to - from) * i / samples);
    length += glm::length(p - previous);
    previous = p;
  }
  return length;
}

} // namespace platform
