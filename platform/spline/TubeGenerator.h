#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine
{
class Mesh;
} // namespace engine

namespace platform
{

class Spline;

// Builds a tube along a spline into the mesh of the MeshRenderer on its object: a circular
// cross-section of `sides` corners whose radius is `radius` times the spline's size there,
// sampled `samplesPerSegment` times per spline segment, between the clip range
// [clipFrom, clipTo] (percents of the spline). An empty range (clipFrom >= clipTo) gives an
// empty mesh, which hides the tube.
//
// The mesh is the renderer's own (MeshRenderer::mesh()), in the renderer object's local space;
// uv x runs around the tube, uv y is the spline percent; vertex colours are the spline's.
// The tube is rebuilt once per frame, before drawing, when the spline, the clip range or a
// setting changed; Rebuild() does it at once.
class TubeGenerator : public engine::Component
{
public:
  // The spline to follow; when empty, the Spline on this object.
  engine::Ref<Spline> spline;
  float radius = 0.01f;
  int sides = 8;
  int samplesPerSegment = 8;

  double clipFrom() const { return _clipFrom; }
  double clipTo() const { return _clipTo; }
  // Values are clamped to 0..1.
  void SetClipRange(double from, double to);
  void SetClipFrom(double from);
  void SetClipTo(double to);

  // Regenerates the mesh now if anything changed since the last build.
  void RebuildIfChanged();
  void Rebuild();
  int rebuildCount() const { return _rebuildCount; }
  // The generated mesh; null before the first build or without a MeshRenderer.
  const engine::Mesh* generatedMesh() const;

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  Spline* TargetSpline() const;

  double _clipFrom = 0.0;
  double _clipTo = 1.0;
  int _rebuildCount = 0;
  // What the last build used.
  const Spline* _builtSpline = nullptr;
  uint64_t _builtVersion = 0;
  double _builtFrom = -1.0, _builtTo = -1.0;
  float _builtRadius = -1.0f;
  int _builtSides = -1, _builtSamples = -1;
  size_t _builtRings = 0;
  bool _built = false;
  std::vector<engine::Vec3> _positions;
  std::vector<engine::Vec3> _normals;
  std::vector<engine::Vec2> _uvs;
  std::vector<engine::Color> _colors;
  std::vector<uint32_t> _indices;
};

} // namespace platform
