#include "platform/spline/TubeGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineUpdater.h"

#include <algorithm>
#include <cmath>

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
  if (_built && s == _builtSpline && (!s || s->version() == _builtVersion) &&
      _clipFrom == _builtFrom && _clipTo == _builtTo && radius == _builtRadius &&
      sides == _builtSides && samplesPerSegment == _builtSamples)
    return;
  Rebuild();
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
  if (!s || segments == 0 || !(_clipTo > _clipFrom))
  {
    if (mesh.vertexCount() != 0)
      mesh.Clear();
    _builtRings = 0;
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

  const engine::Transform& t = renderer->transform();
  const engine::Mat4 toLocal = t.worldToLocalMatrix();
  Vec3 up(0.0f);
  for (size_t r = 0; r < rings; ++r)
  {
    const double percent =
        _clipFrom + (_clipTo - _clipFrom) * static_cast<double>(r) / static_cast<double>(rings - 1);
    const SplineSample sample = s->Evaluate(percent);
    // Carry the previous ring's normal along (projected onto the new cross-section plane) so
    // the tube does not twist where the spline's own normal runs along the curve.
    up = r == 0 ? sample.up
                : engine::math::Normalized(up - sample.forward * glm::dot(up, sample.forward));
    if (up == Vec3(0.0f))
      up = sample.up;
    const Vec3 side = glm::cross(up, sample.forward);
    const float rad = radius * sample.size;
    for (size_t c = 0; c < ringSize; ++c)
    {
      const float angle = 2.0f * engine::math::kPi * static_cast<float>(c) / corners;
      const Vec3 out = side * std::cos(angle) + up * std::sin(angle);
      const size_t v = r * ringSize + c;
      _positions[v] = Vec3(toLocal * engine::Vec4(sample.position + out * rad, 1.0f));
      _normals[v] = engine::math::Normalized(Vec3(toLocal * engine::Vec4(out, 0.0f)));
      _uvs[v] = engine::Vec2(static_cast<float>(c) / corners, static_cast<float>(percent));
      _colors[v] = sample.color;
    }
  }

  if (rings != _builtRings || mesh.vertexCount() != vertexCount ||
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
    _builtRings = rings;
  }
  else
    mesh.SetVertices(_positions);
  mesh.SetNormals(_normals);
  mesh.SetUVs(_uvs);
  mesh.SetColors(_colors);
}

} // namespace platform
