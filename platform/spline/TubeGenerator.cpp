/*
 * Turns a spline into tube vertices in two layers: cached grid rings spaced evenly in percent, and
 * a mesh assembled from the rings inside the clip range. The updater registered in OnEnable drives
 * it, and every rebuild goes through Build, which calls UpdateGrid before it picks rings and
 * copies them into flat vertex arrays. Each ring takes its normal from the ring before it, so grid
 * rings have to be written in ascending order. The recorded `_built` values decide whether to
 * build at all, while the `_grid` values decide how much of the grid survives.
 */
#include "platform/spline/TubeGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineUpdater.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
using engine::Vec3;

namespace
{
double Clamp01(double v)
{
  // NaN and both infinities become 0, since std::clamp would let a NaN through and the clip
  // comparisons in Build rely on ordered values.
  return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
} // namespace

void TubeGenerator::OnEnable()
{
  scene().System<SplineUpdater>().Add(*this);
}

void TubeGenerator::OnDisable()
{
  scene().System<SplineUpdater>().Remove(*this);
}

void TubeGenerator::SetClipRange(double from, double to)
{
  _clipFrom = Clamp01(from);
  _clipTo = Clamp01(to);
}

void TubeGenerator::SetClipFrom(double from)
{
  _clipFrom = Clamp01(from);
}

void TubeGenerator::SetClipTo(double to)
{
  _clipTo = Clamp01(to);
}

Spline* TubeGenerator::TargetSpline() const
{
  if (Spline* s = spline.Get())
    return s;
  return GetComponent<Spline>();
}

const engine::Mesh* TubeGenerator::generatedMesh() const
{
  auto* renderer = GetComponent<engine::MeshRenderer>();
  return renderer && _built ? renderer->sharedMesh().get() : nullptr;
}

void TubeGenerator::RebuildIfChanged()
{
  const Spline* s = TargetSpline();
  // A missing spline matches on the pointer alone, so a tube without one is built once as empty
  // and then left alone. The settings are compared exactly as set, before Build raises low values.
  if (_built && s == _builtSpline && (!s || s->version() == _builtVersion) &&
      _clipFrom == _builtFrom && _clipTo == _builtTo && radius == _builtRadius &&
      sides == _builtSides && samplesPerSegment == _builtSamples)
    return;
  Build(false);
}

void TubeGenerator::Rebuild()
{
  Build(true);
}

void TubeGenerator::WriteRing(const Spline& s, double percent, const Vec3* previousUp,
                              const engine::Mat4& toLocal, Ring& ring)
{
  const size_t ringSize = _corners.size();
  ring.positions.resize(ringSize);
  ring.normals.resize(ringSize);
  ring.colors.resize(ringSize);
  const SplineSample sample = s.Evaluate(percent);
  // Removes the part of the carried normal that points along the curve, leaving it perpendicular
  // to this ring's direction. Without a previous ring the sample's own normal starts the chain.
  Vec3 up = previousUp ? engine::math::Normalized(
                             *previousUp - sample.forward * glm::dot(*previousUp, sample.forward))
                       : sample.up;
  // A carried normal parallel to the direction leaves nothing after the projection; the spline's
  // own normal then restarts the chain.
  if (up == Vec3(0.0f))
    up = sample.up;
  const Vec3 side = glm::cross(up, sample.forward);
  const float rad = radius * sample.size;
  // The cross-section's centre and axes in the renderer's space, once per ring.
  const glm::mat3 linear(toLocal);
  const Vec3 centre = Vec3(toLocal * engine::Vec4(sample.position, 1.0f));
  const Vec3 localSide = linear * side;
  const Vec3 localUp = linear * up;
  for (size_t c = 0; c < ringSize; ++c)
  {
    const Vec3 out = localSide * _corners[c].x + localUp * _corners[c].y;
    ring.positions[c] = centre + out * rad;
    // The matrix may scale, so the transformed direction is brought back to unit length; the
    // position above keeps the scale.
    ring.normals[c] = engine::math::Normalized(out);
    ring.colors[c] = sample.color;
  }
  ++_ringsWritten;
  ring.up = up;
}

void TubeGenerator::UpdateGrid(const Spline& s, const engine::Mat4& toLocal, bool force)
{
  // Fewer than 3 sides are raised to 3, and fewer than 1 sample to 1, so that the cross-section
  // encloses an area and the grid has at least one step per segment.
  const int corners = std::max(3, sides);
  const int segments = std::max(0, s.pointCount() - 1);
  const int samples = std::max(1, samplesPerSegment);
  // Any of these differing makes every cached ring stale, because they are baked into the
  // positions or set the grid's layout. The clip range is absent: it only selects rings, so moving
  // it leaves the grid valid.
  const bool all = force || &s != _gridSpline || toLocal != _gridToLocal || radius != _gridRadius ||
                   corners != _gridCorners || segments != _gridSegments || samples != _gridSamples;
  size_t first = 0;
  size_t lastMoved = 0;
  if (all)
  {
    _steps = static_cast<size_t>(segments) * static_cast<size_t>(samples);
    // One corner more than the sides: the last lies a full turn round, on the first, so uv x can
    // reach 1 there while the first has 0.
    _corners.resize(static_cast<size_t>(corners) + 1);
    for (size_t c = 0; c < _corners.size(); ++c)
    {
      const float angle = 2.0f * engine::math::kPi * static_cast<float>(c) / corners;
      _corners[c] = engine::Vec2(std::cos(angle), std::sin(angle));
    }
    _grid.assign(_steps + 1, Ring{});
    lastMoved = _steps;
  }
  else
  {
    if (s.version() == _gridVersion)
      return;
    // The segments whose shape the changed points touch: those on either side of each.
    int firstSegment = segments, lastSegment = -1;
    for (int i = 0; i < s.pointCount(); ++i)
      if (s.pointVersion(i) > _gridVersion)
      {
        // Point i shapes segments i - 1 and i, limited to those that exist. With 5 points and 8
        // samples, a change of point 2 gives segments 1 and 2, hence first = 8 and lastMoved = 24
        // of 32 steps.
        firstSegment = std::min(firstSegment, std::max(0, i - 1));
        lastSegment = std::max(lastSegment, std::min(segments - 1, i));
      }
    _gridVersion = s.version();
    if (lastSegment < firstSegment)
      return;
    first = static_cast<size_t>(firstSegment) * static_cast<size_t>(samples);
    lastMoved = std::min(_steps, static_cast<size_t>(lastSegment + 1) * samples);
  }
  for (size_t k = first; k <= _steps; ++k)
  {
    // Taken before WriteRing overwrites the ring, for the comparison that may end the loop early.
    const Vec3 before = _grid[k].up;
    WriteRing(s, static_cast<double>(k) / static_cast<double>(_steps),
              k == 0 ? nullptr : &_grid[k - 1].up, toLocal, _grid[k]);
    // Past the moved segments a ring that carries the same cross-section is the ring it was,
    // and so is every ring after it.
    if (!all && k > lastMoved && std::memcmp(&before, &_grid[k].up, sizeof before) == 0)
      break;
  }
  _gridSpline = &s;
  _gridVersion = s.version();
  _gridToLocal = toLocal;
  _gridRadius = radius;
  _gridCorners = corners;
  _gridSegments = segments;
  _gridSamples = samples;
}

void TubeGenerator::Build(bool force)
{
  // Without a renderer nothing is recorded as built, so RebuildIfChanged tries again on its next
  // call.
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer)
    return;
  engine::Mesh& mesh = *renderer->mesh();
  const Spline* s = TargetSpline();
  // Recorded ahead of the early return below, so an empty result also counts as built and is not
  // repeated every frame.
  _builtSpline = s;
  _builtVersion = s ? s->version() : 0;
  _builtFrom = _clipFrom;
  _builtTo = _clipTo;
  _builtRadius = radius;
  _builtSides = sides;
  _builtSamples = samplesPerSegment;
  _built = true;
  ++_rebuildCount;
  _ringsWritten = 0;

  const int segments = s ? std::max(0, s->pointCount() - 1) : 0;
  if (!s || segments == 0 || !(_clipTo > _clipFrom))
  {
    if (mesh.vertexCount() != 0)
      mesh.Clear();
    // Zero rings never equals a later count, so the next visible tube writes its triangles anew.
    _builtRings = 0;
    return;
  }
  const engine::Mat4 toLocal = renderer->transform().worldToLocalMatrix();
  UpdateGrid(*s, toLocal, force);
  const double steps = static_cast<double>(_steps);

  // The rings in order: the start (a grid ring when the range starts on one), the grid rings
  // inside the range, the end.
  std::vector<Placed>& rings = _placed;
  rings.clear();
  // Rounds to the nearest step and accepts it only if that step's percent is exactly the one asked
  // for. With 16 steps, 0.25 is step 4, while 0.3 rounds to step 5, whose percent is 0.3125, and
  // is refused.
  const auto onGrid = [&](double percent, size_t& k)
  {
    k = static_cast<size_t>(std::llround(percent * steps));
    return k <= _steps && static_cast<double>(k) / steps == percent;
  };
  size_t k = 0;
  size_t next = 0;
  if (onGrid(_clipFrom, k))
  {
    rings.push_back({&_grid[k], _clipFrom});
    next = k + 1;
  }
  else
  {
    // The start ring carries on from the grid ring just below it, which keeps a clipped tube
    // aligned with the whole one. For 0.3 of 16 steps that is ring 4, and the grid rings resume at
    // 5.
    const size_t below = std::min(_steps, static_cast<size_t>(std::floor(_clipFrom * steps)));
    WriteRing(*s, _clipFrom, &_grid[below].up, toLocal, _fromRing);
    rings.push_back({&_fromRing, _clipFrom});
    next = below + 1;
  }
  for (; next <= _steps && static_cast<double>(next) / steps < _clipTo; ++next)
    rings.push_back({&_grid[next], static_cast<double>(next) / steps});
  if (onGrid(_clipTo, k))
    rings.push_back({&_grid[k], _clipTo});
  else
  {
    // The list already holds the start ring, so back() is valid even when both ends fall within
    // one grid step.
    WriteRing(*s, _clipTo, &rings.back().ring->up, toLocal, _toRing);
    rings.push_back({&_toRing, _clipTo});
  }

  const size_t ringSize = _corners.size();
  const size_t corners = ringSize - 1; // the seam is doubled for the uvs
  const size_t vertexCount = rings.size() * ringSize;
  _positions.resize(vertexCount);
  _normals.resize(vertexCount);
  _uvs.resize(vertexCount);
  _colors.resize(vertexCount);
  for (size_t r = 0; r < rings.size(); ++r)
  {
    const Ring& ring = *rings[r].ring;
    std::copy(ring.positions.begin(), ring.positions.end(), _positions.begin() + r * ringSize);
    std::copy(ring.normals.begin(), ring.normals.end(), _normals.begin() + r * ringSize);
    std::copy(ring.colors.begin(), ring.colors.end(), _colors.begin() + r * ringSize);
    for (size_t c = 0; c < ringSize; ++c)
      _uvs[r * ringSize + c] = engine::Vec2(static_cast<float>(c) / static_cast<float>(corners),
                                            static_cast<float>(rings[r].percent));
  }

  const size_t previousRings = _builtRings;
  _builtRings = rings.size();
  // Triangles depend only on the ring and corner counts, so a tube that merely moved keeps its
  // indices. The mesh's own counts are checked too, in case its contents no longer match the last
  // build.
  if (_builtRings != previousRings || mesh.vertexCount() != vertexCount ||
      mesh.triangleCount() != (_builtRings - 1) * corners * 2)
  {
    _indices.clear();
    for (size_t r = 0; r + 1 < _builtRings; ++r)
      for (size_t c = 0; c < corners; ++c)
      {
        // Corners of one quad: a and b on this ring, d and e on the next. With 8 sides a ring has
        // 9 vertices, so r = 1, c = 2 gives 11, 12, 20 and 21.
        const uint32_t a = static_cast<uint32_t>(r * ringSize + c);
        const uint32_t b = a + 1;
        const uint32_t d = static_cast<uint32_t>(a + ringSize);
        const uint32_t e = d + 1;
        // Clockwise seen from outside, so the faces point away from the spline.
        _indices.insert(_indices.end(), {a, b, d, b, e, d});
      }
    mesh.Clear();
    mesh.SetVertices(_positions);
    mesh.SetTriangles(_indices);
  }
  else
    mesh.SetVertices(_positions);
  mesh.SetNormals(_normals);
  mesh.SetUVs(_uvs);
  mesh.SetColors(_colors);
}

} // namespace platform
