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
// setting changed; Rebuild() does it at once. When only some spline points moved, only the rings
// along their segments are rewritten, and the rings after them as far as the carried
// cross-section turns out different.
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
  // Rings written by the last build or update (all of them after a full build).
  size_t ringsWritten() const { return _ringsWritten; }
  // The generated mesh; null before the first build or without a MeshRenderer.
  const engine::Mesh* generatedMesh() const;

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  Spline* TargetSpline() const;
  // Rewrites the rings that the points changed since the last build move; false when a full
  // build is needed instead.
  bool UpdateMovedRings(const Spline& spline);
  // Ring r at `percent`, its cross-section's up carried from `up` (the previous ring's; ignored
  // for ring 0). Returns the ring's up.
  engine::Vec3 WriteRing(const Spline& spline, size_t r, double percent, const engine::Vec3& up,
                         const engine::Mat4& toLocal);
  double RingPercent(size_t r) const;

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
  int _builtSegments = 0;
  engine::Mat4 _builtToLocal{1.0f};
  size_t _ringsWritten = 0;
  bool _built = false;
  std::vector<engine::Vec3> _ringUps; // per ring: the cross-section's up
  std::vector<int> _ringSegments;     // per ring: the spline segment it samples
  std::vector<engine::Vec2> _corners; // cos, sin of each corner's angle
  std::vector<engine::Vec3> _positions;
  std::vector<engine::Vec3> _normals;
  std::vector<engine::Vec2> _uvs;
  std::vector<engine::Color> _colors;
  std::vector<uint32_t> _indices;
};

} // namespace platform
