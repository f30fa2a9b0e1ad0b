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
// between the clip range [clipFrom, clipTo] (percents of the spline). An empty range
// (clipFrom >= clipTo) gives an empty mesh, which hides the tube.
//
// The rings sit on a fixed grid of `samplesPerSegment` steps per spline segment, plus one ring at
// each end of the clip range where that falls between grid steps. The cross-section's normal is
// carried along the grid from the spline's start (projected onto each new cross-section plane),
// so the tube does not twist where the spline's own normal runs along the curve, and a clipped
// tube is exactly a part of the whole one.
//
// The mesh is the renderer's own (MeshRenderer::mesh()), in the renderer object's local space;
// uv x runs around the tube, uv y is the spline percent; vertex colours are the spline's.
// The tube is rebuilt once per frame, before drawing, when the spline, the clip range or a
// setting changed; Rebuild() does it at once. Only what moved is worked out again: the grid
// rings along the segments of the points that changed (and after them, as far as the carried
// cross-section turns out different) and the rings at the clip range's ends; the rest is copied.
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
  // Rings worked out (not copied) by the last build.
  size_t ringsWritten() const { return _ringsWritten; }
  // The generated mesh; null before the first build or without a MeshRenderer.
  const engine::Mesh* generatedMesh() const;

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  // One ring's vertices.
  struct Ring
  {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color> colors;
    engine::Vec3 up{0.0f}; // the cross-section's normal, carried on to the next ring
  };

  Spline* TargetSpline() const;
  // Brings the grid rings up to date with the spline and the settings; `force` works all out.
  void UpdateGrid(const Spline& spline, const engine::Mat4& toLocal, bool force);
  // A ring at `percent` whose cross-section carries `previousUp` on (null: the spline's own).
  void WriteRing(const Spline& spline, double percent, const engine::Vec3* previousUp,
                 const engine::Mat4& toLocal, Ring& ring);
  void Build(bool force);

  double _clipFrom = 0.0;
  double _clipTo = 1.0;
  int _rebuildCount = 0;
  size_t _ringsWritten = 0;
  // What the last build used.
  const Spline* _builtSpline = nullptr;
  uint64_t _builtVersion = 0;
  double _builtFrom = -1.0, _builtTo = -1.0;
  float _builtRadius = -1.0f;
  int _builtSides = -1, _builtSamples = -1;
  size_t _builtRings = 0;
  bool _built = false;
  // The grid: `_steps` + 1 rings at percents k / _steps, valid for these.
  std::vector<Ring> _grid;
  const Spline* _gridSpline = nullptr;
  uint64_t _gridVersion = 0;
  engine::Mat4 _gridToLocal{1.0f};
  float _gridRadius = -1.0f;
  int _gridCorners = -1;
  int _gridSegments = -1;
  int _gridSamples = -1;
  size_t _steps = 0;
  std::vector<engine::Vec2> _corners; // cos, sin of each corner's angle (the seam doubled)
  Ring _fromRing, _toRing;
  // The rings of the last build in order, and their percents.
  struct Placed
  {
    const Ring* ring;
    double percent;
  };
  std::vector<Placed> _placed;
  std::vector<engine::Vec3> _positions;
  std::vector<engine::Vec3> _normals;
  std::vector<engine::Vec2> _uvs;
  std::vector<engine::Color> _colors;
  std::vector<uint32_t> _indices;
};

} // namespace platform
