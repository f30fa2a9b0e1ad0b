#include "platform/spline/TubeGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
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
  const bool sameSettings = _built && s == _builtSpline && _clipFrom == _builtFrom &&
                            _clipTo == _builtTo && radius == _builtRadius && sides == _builtSides &&
                            samplesPerSegment == _builtSamples;
  if (sameSettings && (!s || s->version() == _builtVersion))
    return;
  if (sameSettings && UpdateMovedRings(*s))
    return;
  Rebuild();
}

double TubeGenerator::RingPercent(size_t r) const
{
  return _clipFrom +
         (_clipTo - _clipFrom) * static_cast<double>(r) / static_cast<double>(_builtRings - 1);
}

Vec3 TubeGenerator::WriteRing(const Spline& s, size_t r, double percent, const Vec3& previousUp,
                              const engine::Mat4& toLocal)
{
  const size_t ringSize = _corners.size();
  const SplineSample sample = s.Evaluate(percent);
  // Carry the previous ring's normal along (projected onto the new cross-section plane) so
  // the tube does not twist where the spline's own normal runs along the curve.
  Vec3 up = r == 0 ? sample.up
                   : engine::math::Normalized(
                         previousUp - sample.forward * glm::dot(previousUp, sample.forward));
  if (up == Vec3(0.0f))
    up = sample.up;
  const Vec3 side = glm::cross(up, sample.forward);
  const float rad = radius * sample.size;
  for (size_t c = 0; c < ringSize; ++c)
  {
    const Vec3 out = side * _corners[c].x + up * _corners[c].y;
    const size_t v = r * ringSize + c;
    _positions[v] = Vec3(toLocal * engine::Vec4(sample.position + out * rad, 1.0f));
    _normals[v] = engine::math::Normalized(Vec3(toLocal * engine::Vec4(out, 0.0f)));
    _colors[v] = sample.color;
  }
  return up;
}

bool TubeGenerator::UpdateMovedRings(const Spline& s)
{
  auto* renderer = GetComponent<engine::MeshRenderer>();
  const int segments = std::max(0, s.pointCount() - 1);
  if (!renderer || _builtRings < 2 || segments != _builtSegments)
    return false;
  engine::Mesh& mesh = *renderer->mesh();
  const size_t ringSize = _corners.size();
  const engine::Mat4 toLocal = renderer->transform().worldToLocalMatrix();
  if (toLocal != _builtToLocal || mesh.vertexCount() != _builtRings * ringSize ||
      mesh.normals().size() != mesh.vertexCount() || _positions.size() != mesh.vertexCount())
    return false;

  // The segments whose shape the changed points touch: those on either side of each.
  int firstSegment = segments, lastSegment = -1;
  for (int i = 0; i < s.pointCount(); ++i)
    if (s.pointVersion(i) > _builtVersion)
    {
      firstSegment = std::min(firstSegment, std::max(0, i - 1));
      lastSegment = std::max(lastSegment, std::min(segments - 1, i));
    }
  _builtVersion = s.version();
  ++_rebuildCount;
  _ringsWritten = 0;
  if (lastSegment < firstSegment)
    return true;
  size_t first = 0;
  while (first < _builtRings && _ringSegments[first] < firstSegment)
    ++first;
  size_t written = first;
  for (size_t r = first; r < _builtRings; ++r)
  {
    const bool moved = _ringSegments[r] <= lastSegment;
    const Vec3 up = WriteRing(s, r, RingPercent(r), r == 0 ? Vec3(0.0f) : _ringUps[r - 1], toLocal);
    written = r + 1;
    // Past the moved segments a ring that carries the same cross-section is the ring it was,
    // and so is every ring after it.
    const bool same = !moved && std::memcmp(&up, &_ringUps[r], sizeof up) == 0;
    _ringUps[r] = up;
    if (same)
      break;
  }
  _ringsWritten = written - first;
  auto positions = mesh.EditVertices();
  auto normals = mesh.EditNormals();
  std::copy(_positions.begin() + static_cast<long>(first * ringSize),
            _positions.begin() + static_cast<long>(written * ringSize),
            positions.begin() + static_cast<long>(first * ringSize));
  std::copy(_normals.begin() + static_cast<long>(first * ringSize),
            _normals.begin() + static_cast<long>(written * ringSize),
            normals.begin() + static_cast<long>(first * ringSize));
  mesh.SetColors(_colors);
  return true;
}

void TubeGenerator::Rebuild()
{
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer)
    return;
  engine::Mesh& mesh = *renderer->mesh();
  const Spline* s = TargetSpline();
  _builtSpline = s;
  _builtVersion = s ? s->version() : 0;
  _builtFrom = _clipFrom;
  _builtTo = _clipTo;
  _builtRadius = radius;
  _builtSides = sides;
  _builtSamples = samplesPerSegment;
  _built = true;
  ++_rebuildCount;

  const int corners = std::max(3, sides);
  const int segments = s ? std::max(0, s->pointCount() - 1) : 0;
  _builtSegments = segments;
  if (!s || segments == 0 || !(_clipTo > _clipFrom))
  {
    if (mesh.vertexCount() != 0)
      mesh.Clear();
    _builtRings = 0;
    _ringsWritten = 0;
    return;
  }
  const size_t rings =
      static_cast<size_t>(std::max(2, static_cast<int>(std::ceil((_clipTo - _clipFrom) * segments *
                                                                 std::max(1, samplesPerSegment))) +
                                          1));
  const size_t ringSize = static_cast<size_t>(corners) + 1; // the seam is doubled for the uvs
  const size_t vertexCount = rings * ringSize;
  _positions.resize(vertexCount);
  _normals.resize(vertexCount);
  _uvs.resize(vertexCount);
  _colors.resize(vertexCount);
  _ringUps.resize(rings);
  _ringSegments.resize(rings);
  _corners.resize(ringSize);
  for (size_t c = 0; c < ringSize; ++c)
  {
    const float angle = 2.0f * engine::math::kPi * static_cast<float>(c) / corners;
    _corners[c] = engine::Vec2(std::cos(angle), std::sin(angle));
  }
  const size_t previousRings = _builtRings;
  _builtRings = rings;

  const engine::Mat4 toLocal = renderer->transform().worldToLocalMatrix();
  _builtToLocal = toLocal;
  Vec3 up(0.0f);
  for (size_t r = 0; r < rings; ++r)
  {
    const double percent = RingPercent(r);
    // The segment the spline samples there, as Spline::Evaluate picks it.
    const double x = std::clamp(percent, 0.0, 1.0) * segments;
    _ringSegments[r] = std::min(static_cast<int>(std::floor(x)), segments - 1);
    up = WriteRing(*s, r, percent, up, toLocal);
    _ringUps[r] = up;
    for (size_t c = 0; c < ringSize; ++c)
      _uvs[r * ringSize + c] =
          engine::Vec2(static_cast<float>(c) / corners, static_cast<float>(percent));
  }
  _ringsWritten = rings;

  if (rings != previousRings || mesh.vertexCount() != vertexCount ||
      mesh.triangleCount() != (rings - 1) * static_cast<size_t>(corners) * 2)
  {
    _indices.clear();
    for (size_t r = 0; r + 1 < rings; ++r)
      for (size_t c = 0; c < static_cast<size_t>(corners); ++c)
      {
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
