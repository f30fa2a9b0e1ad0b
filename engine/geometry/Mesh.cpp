/*
 * Stores vertex channels, one shared index buffer split into sub-mesh ranges, and sparse blend
 * shapes, and bakes weighted shapes into another mesh. Setters validate their input before storing
 * it, so every stored index stays within the vertex array and each filled channel matches its
 * length. Changes go through Touch, whose topology counter, together with the mesh id, lets
 * BakeBlendShapes see that a target already holds the right layout and refresh only positions and
 * normals. Bounds are marked dirty when positions change and computed on the next read.
 */
#include "engine/geometry/Mesh.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace engine
{
namespace
{
uint64_t NextMeshId()
{
  // Ids start at 1, which leaves 0 free to mean "baked from nothing". Relaxed order is enough
  // because only uniqueness matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::string Quoted(const std::string& name)
{
  return "'" + name + "'";
}

// GetBlendShapeName returns a reference, so a bad index needs a string that outlives the call.
const std::string kEmptyName;

// out[i] += f * delta[i]: contiguous floats, so the compiler can use vector instructions.
void AddScaled(float* __restrict out, const float* __restrict delta, float f, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    out[i] += f * delta[i];
}

// The smallest and largest coordinates of the points. Reads four floats per point (x, y, z and
// the next point's x, which the min and max of lane 3 then ignore), all points but the last.
void MinMax(const std::vector<Vec3>& points, Vec3& lo, Vec3& hi)
{
  using F4 = float __attribute__((vector_size(16)));
  // Needs at least one point, as it reads the first and the last without a check; bounds() handles
  // the empty mesh itself.
  const float* p = reinterpret_cast<const float*>(points.data());
  const size_t n = points.size();
  F4 l = {p[0], p[1], p[2], p[0]}, h = l;
  // Stops before the last point, where a four-float read would run past the end of the array. That
  // point is folded in after the loop.
  for (size_t i = 0; i + 1 < n; ++i)
  {
    F4 v;
    std::memcpy(&v, p + 3 * i, sizeof(v));
    l = v < l ? v : l;
    h = v > h ? v : h;
  }
  lo = glm::min(Vec3(l[0], l[1], l[2]), points[n - 1]);
  hi = glm::max(Vec3(h[0], h[1], h[2]), points[n - 1]);
}

void NormalizeAll(float* __restrict n, size_t count)
{
  for (size_t i = 0; i < count; ++i, n += 3)
  {
    // A zero-length normal keeps a scale of 1 and stays zero instead of becoming NaN through a
    // division by zero.
    const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const float scale = len2 > 0.0f ? 1.0f / std::sqrt(len2) : 1.0f;
    n[0] *= scale;
    n[1] *= scale;
    n[2] *= scale;
  }
}
} // namespace

// A mesh has at least one sub-mesh from the start, so SetTriangles on sub-mesh 0 works at once.
Mesh::Mesh() : _id(NextMeshId()), _subMeshes(1) {}

Mesh::Mesh(std::string meshName) : Mesh()
{
  name = std::move(meshName);
}

// The copy takes a new id and no bake record, so a target baked from the original is not taken for
// one baked from the copy.
Mesh::Mesh(const Mesh& other)
    : name(other.name), _id(NextMeshId()), _vertices(other._vertices), _normals(other._normals),
      _uv(other._uv), _colors(other._colors), _triangles(other._triangles),
      _subMeshes(other._subMeshes), _blendShapes(other._blendShapes),
      _requiredVertexCount(other._requiredVertexCount), _bounds(other._bounds),
      _boundsDirty(other._boundsDirty)
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
  if (this == &other)
    return *this;
  name = other.name;
  _vertices = other._vertices;
  _normals = other._normals;
  _uv = other._uv;
  _colors = other._colors;
  _triangles = other._triangles;
  _subMeshes = other._subMeshes;
  _blendShapes = other._blendShapes;
  _requiredVertexCount = other._requiredVertexCount;
  _bounds = other._bounds;
  _boundsDirty = other._boundsDirty;
  // Assignment keeps this mesh's own id but replaces its content. The bake record must go, and the
  // topology bump in Touch makes targets baked from this mesh copy everything again.
  _bakedFromId = 0;
  _bakedFromTopology = 0;
  Touch(true);
  return *this;
}

void Mesh::Touch(bool topology)
{
  ++_version;
  if (topology)
  {
    ++_topologyVersion;
    // A target whose layout was changed from outside no longer matches its source. Id 0 matches no
    // mesh, so the next bake does the full copy.
    _bakedFromId = 0;
  }
}

bool Mesh::CheckLength(size_t length, const char* what) const
{
  // An empty span passes too: it is how a caller removes the channel.
  if (length == 0 || length == _vertices.size())
    return true;
  Log::Error("Mesh " + Quoted(name) + ": " + what + " has " + std::to_string(length) +
             " entries for " + std::to_string(_vertices.size()) + " vertices; refused");
  return false;
}

bool Mesh::SetVertices(std::span<const Vec3> positions)
{
  // Keeps the stored triangles valid: with 5 as the largest index, at least 6 positions must be
  // given. To shrink further, reduce the triangles or call Clear first.
  if (positions.size() < _requiredVertexCount)
  {
    Log::Error("Mesh " + Quoted(name) + ": " + std::to_string(positions.size()) +
               " vertices are fewer than the triangles use (" +
               std::to_string(_requiredVertexCount) + "); refused");
    return false;
  }
  const bool countChanged = positions.size() != _vertices.size();
  _vertices.assign(positions.begin(), positions.end());
  if (countChanged)
  {
    // Per-vertex channels cannot be carried over to another count, so they are dropped and have to
    // be set again after the positions.
    if (_normals.size() != _vertices.size())
      _normals.clear();
    if (_uv.size() != _vertices.size())
      _uv.clear();
    if (_colors.size() != _vertices.size())
      _colors.clear();
    if (!_blendShapes.empty())
    {
      Log::Warning("Mesh " + Quoted(name) +
                   ": vertex count changed; its blend shapes were dropped");
      _blendShapes.clear();
    }
  }
  _boundsDirty = true;
  // With an unchanged count, targets baked from this mesh keep their layout, and the next bake
  // just copies the new positions.
  Touch(countChanged);
  return true;
}

bool Mesh::SetNormals(std::span<const Vec3> normals)
{
  if (!CheckLength(normals.size(), "normals"))
    return false;
  _normals.assign(normals.begin(), normals.end());
  // Not a topology change, even when normals appear or vanish: the bake copies normals each time
  // and compares their count itself.
  Touch(false);
  return true;
}

bool Mesh::SetUVs(std::span<const Vec2> uvs)
{
  if (!CheckLength(uvs.size(), "uvs"))
    return false;
  _uv.assign(uvs.begin(), uvs.end());
  // Counts as topology because the bake's short path does not copy UVs; without the bump, targets
  // would keep the old ones. Colours follow the same rule.
  Touch(true);
  return true;
}

bool Mesh::SetColors(std::span<const Color> colors)
{
  if (!CheckLength(colors.size(), "colours"))
    return false;
  _colors.assign(colors.begin(), colors.end());
  Touch(true);
  return true;
}

bool Mesh::SetTriangles(std::span<const uint32_t> indices, int subMeshIndex)
{
  if (subMeshIndex < 0 || subMeshIndex >= subMeshCount())
  {
    Log::Error("Mesh " + Quoted(name) + ": sub-mesh " + std::to_string(subMeshIndex) +
               " does not exist (count " + std::to_string(subMeshCount()) + "); refused");
    return false;
  }
  if (indices.size() % 3 != 0)
  {
    Log::Error("Mesh " + Quoted(name) + ": " + std::to_string(indices.size()) +
               " triangle indices are not whole triangles; refused");
    return false;
  }
  // All checks come before the first write, so a refused call leaves the mesh as it was. Positions
  // must therefore be set before the triangles that use them.
  for (uint32_t i : indices)
    if (i >= _vertices.size())
    {
      Log::Error("Mesh " + Quoted(name) + ": triangle index " + std::to_string(i) +
                 " is out of range for " + std::to_string(_vertices.size()) + " vertices; refused");
      return false;
    }
  SubMesh& target = _subMeshes[static_cast<size_t>(subMeshIndex)];
  const auto first = _triangles.begin() + static_cast<std::ptrdiff_t>(target.indexStart);
  if (indices.size() == target.indexCount)
    std::copy(indices.begin(), indices.end(), first);
  else
  {
    // Sub-mesh ranges lie back to back in one buffer, so a new length moves all later ones. With
    // ranges of 6 and 3 indices, giving the first 9 makes the shift 3 and moves the second's start
    // from 6 to 9.
    const auto last = first + static_cast<std::ptrdiff_t>(target.indexCount);
    const auto at = _triangles.erase(first, last);
    _triangles.insert(at, indices.begin(), indices.end());
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(indices.size()) -
                                 static_cast<std::ptrdiff_t>(target.indexCount);
    target.indexCount = indices.size();
    for (size_t s = static_cast<size_t>(subMeshIndex) + 1; s < _subMeshes.size(); ++s)
      _subMeshes[s].indexStart =
          static_cast<size_t>(static_cast<std::ptrdiff_t>(_subMeshes[s].indexStart) + shift);
  }
  // The replaced range may have held the largest index, so the whole buffer is scanned again.
  RecomputeMaxIndex();
  Touch(true);
  return true;
}

void Mesh::RecomputeMaxIndex()
{
  uint32_t maxIndex = 0;
  for (uint32_t i : _triangles)
    maxIndex = std::max(maxIndex, i);
  _requiredVertexCount = _triangles.empty() ? 0 : static_cast<size_t>(maxIndex) + 1;
}

std::span<Vec3> Mesh::EditVertices()
{
  // The change is recorded when the span is handed out, not when it is written to. Ask for a new
  // span for each round of edits, or bounds read in between will stay as they were.
  _boundsDirty = true;
  Touch(false);
  return _vertices;
}

std::span<Vec3> Mesh::EditNormals()
{
  Touch(false);
  return _normals;
}

void Mesh::SetSubMeshCount(int count)
{
  // Asking for zero or fewer leaves one sub-mesh.
  count = std::max(count, 1);
  if (count == subMeshCount())
    return;
  if (count < subMeshCount())
  {
    _subMeshes.resize(static_cast<size_t>(count));
    const SubMesh& last = _subMeshes.back();
    // Relies on ranges being in order and without gaps: cutting (0,6),(6,3) to one sub-mesh leaves
    // the first 6 indices. Fewer indices may also lower the required vertex count.
    _triangles.resize(last.indexStart + last.indexCount);
    RecomputeMaxIndex();
  }
  else
    _subMeshes.resize(static_cast<size_t>(count), SubMesh{_triangles.size(), 0});
  Touch(true);
}

Mesh::SubMesh Mesh::subMesh(int index) const
{
  if (index < 0 || index >= subMeshCount())
    return {};
  return _subMeshes[static_cast<size_t>(index)];
}

std::span<const uint32_t> Mesh::GetTriangles(int index) const
{
  const SubMesh s = subMesh(index);
  return std::span<const uint32_t>(_triangles).subspan(s.indexStart, s.indexCount);
}

void Mesh::Clear()
{
  _vertices.clear();
  _normals.clear();
  _uv.clear();
  _colors.clear();
  _triangles.clear();
  _subMeshes.assign(1, SubMesh{});
  _blendShapes.clear();
  _requiredVertexCount = 0;
  _bounds = Bounds();
  // The empty bounds are already in place, so nothing is left to compute. The name and id survive
  // a Clear.
  _boundsDirty = false;
  Touch(true);
}

void Mesh::RecalculateNormals()
{
  _normals.assign(_vertices.size(), Vec3(0.0f));
  // Runs over the triangles of every sub-mesh, so a vertex shared between them gets one smooth
  // normal. The indices need no check here because the setters keep them in range.
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3)
  {
    const uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
    // The cross product's length is twice the area, so larger faces weigh more.
    const Vec3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    _normals[a] += n;
    _normals[b] += n;
    _normals[c] += n;
  }
  for (Vec3& n : _normals)
    n = math::Normalized(n);
  Touch(false);
}

const Bounds& Mesh::bounds() const
{
  if (_boundsDirty)
  {
    _boundsDirty = false;
    if (_vertices.empty())
      _bounds = Bounds();
    else
    {
      Vec3 lo, hi;
      MinMax(_vertices, lo, hi);
      _bounds = Bounds::FromMinMax(lo, hi);
    }
  }
  return _bounds;
}

void Mesh::RecalculateBounds()
{
  _boundsDirty = true;
  bounds();
}

void Mesh::SetBounds(const Bounds& b)
{
  // Holds until positions are set or edited, the mesh is cleared or RecalculateBounds runs.
  // Neither version counter moves.
  _bounds = b;
  _boundsDirty = false;
}

int Mesh::AddBlendShape(std::string shapeName, std::span<const Vec3> deltaVertices,
                        std::span<const Vec3> deltaNormals)
{
  // Names must be unique because GetBlendShapeIndex returns the first match.
  if (shapeName.empty() || GetBlendShapeIndex(shapeName) >= 0)
  {
    Log::Error("Mesh " + Quoted(name) + ": blend shape name " + Quoted(shapeName) +
               (shapeName.empty() ? " is empty" : " is already used") + "; refused");
    return -1;
  }
  if (deltaVertices.size() != _vertices.size() ||
      (!deltaNormals.empty() && deltaNormals.size() != _vertices.size()))
  {
    Log::Error("Mesh " + Quoted(name) + ": blend shape " + Quoted(shapeName) + " has " +
               std::to_string(deltaVertices.size()) + " position and " +
               std::to_string(deltaNormals.size()) + " normal offsets for " +
               std::to_string(_vertices.size()) + " vertices; refused");
    return -1;
  }
  // Gaps of up to this many unmoved vertices inside a run cost less as zero offsets than as
  // the start of a new run.
  constexpr size_t kBridge = 8;
  auto moves = [&](size_t i)
  {
    return deltaVertices[i] != Vec3(0.0f) ||
           (!deltaNormals.empty() && deltaNormals[i] != Vec3(0.0f));
  };
  BlendShape shape;
  shape.name = std::move(shapeName);
  bool anyNormal = false;
  const size_t n = deltaVertices.size();
  size_t i = 0;
  // Stores only stretches of moved vertices. If 2, 3, 7 and 19 of 20 vertices move, the three
  // still ones between 3 and 7 are bridged, giving a run of 6 from vertex 2 at offset 0; the 11
  // before 19 are too many, so a run of 1 follows at offset 6.
  while (i < n)
  {
    if (!moves(i))
    {
      ++i;
      continue;
    }
    // Extend the run while the next moved vertex is at most kBridge away.
    size_t end = i + 1, gap = 0;
    for (size_t k = i + 1; k < n && gap <= kBridge; ++k)
    {
      if (moves(k))
      {
        end = k + 1;
        gap = 0;
      }
      else
        ++gap;
    }
    shape.runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i),
                          static_cast<uint32_t>(shape.deltaVertices.size())});
    for (size_t k = i; k < end; ++k)
    {
      const Vec3 dn = deltaNormals.empty() ? Vec3(0.0f) : deltaNormals[k];
      shape.deltaVertices.push_back(deltaVertices[k]);
      shape.deltaNormals.push_back(dn);
      anyNormal = anyNormal || dn != Vec3(0.0f);
    }
    i = end;
  }
  // Without stored normal offsets the bake skips this shape's normal pass, and the renormalizing
  // if no other shape needs it.
  if (!anyNormal)
    shape.deltaNormals.clear();
  _blendShapes.push_back(std::move(shape));
  // Targets hold no shapes and the bake reads them from the source each time, so their layout
  // still matches.
  Touch(false);
  return blendShapeCount() - 1;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const
{
  for (size_t i = 0; i < _blendShapes.size(); ++i)
    if (_blendShapes[i].name == shapeName)
      return static_cast<int>(i);
  return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const
{
  if (index < 0 || index >= blendShapeCount())
    return kEmptyName;
  return _blendShapes[static_cast<size_t>(index)].name;
}

void Mesh::GetBlendShapeDeltas(int index, std::span<Vec3> deltaVertices,
                               std::span<Vec3> deltaNormals) const
{
  // Cleared first, so vertices outside the runs, and all of them for a bad index, read as zero.
  // The spans may be shorter than the mesh or empty.
  std::fill(deltaVertices.begin(), deltaVertices.end(), Vec3(0.0f));
  std::fill(deltaNormals.begin(), deltaNormals.end(), Vec3(0.0f));
  if (index < 0 || index >= blendShapeCount())
    return;
  const BlendShape& s = _blendShapes[static_cast<size_t>(index)];
  for (const BlendShape::Run& run : s.runs)
    for (uint32_t k = 0; k < run.count; ++k)
    {
      const size_t v = run.start + k;
      if (v < deltaVertices.size())
        deltaVertices[v] = s.deltaVertices[run.offset + k];
      if (v < deltaNormals.size() && !s.deltaNormals.empty())
        deltaNormals[v] = s.deltaNormals[run.offset + k];
    }
}

void Mesh::ClearBlendShapes()
{
  _blendShapes.clear();
  Touch(false);
}

void Mesh::BakeBlendShapes(std::span<const float> weights, Mesh& target) const
{
  if (&target == this)
  {
    Log::Error("Mesh " + Quoted(name) + ": cannot bake a mesh into itself; refused");
    return;
  }
  // The size checks catch what the topology counter misses, such as normals added to or removed
  // from either mesh.
  const bool sameTopology =
      target._bakedFromId == _id && target._bakedFromTopology == _topologyVersion &&
      target._vertices.size() == _vertices.size() && target._normals.size() == _normals.size();
  if (!sameTopology)
  {
    if (target.name.empty())
      target.name = name;
    target._vertices = _vertices;
    target._normals = _normals;
    target._uv = _uv;
    target._colors = _colors;
    target._triangles = _triangles;
    target._subMeshes = _subMeshes;
    target._blendShapes.clear();
    target._requiredVertexCount = _requiredVertexCount;
    // Touch must come before the bake record is written, because a topology change clears
    // _bakedFromId.
    target.Touch(true);
    target._bakedFromId = _id;
    target._bakedFromTopology = _topologyVersion;
  }
  else
  {
    // Each bake starts again from the unblended positions and normals, so offsets from earlier
    // bakes do not pile up.
    std::memcpy(target._vertices.data(), _vertices.data(), _vertices.size() * sizeof(Vec3));
    if (!_normals.empty())
      std::memcpy(target._normals.data(), _normals.data(), _normals.size() * sizeof(Vec3));
    target.Touch(false);
  }

  static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are packed floats");
  float* positions = reinterpret_cast<float*>(target._vertices.data());
  float* normals =
      target._normals.empty() ? nullptr : reinterpret_cast<float*>(target._normals.data());
  bool normalsMoved = false;
  // Surplus weights are ignored, and shapes without a weight are left out.
  const size_t shapes = std::min(weights.size(), _blendShapes.size());
  for (size_t s = 0; s < shapes; ++s)
  {
    const float w = weights[s];
    // A NaN or infinite weight would spoil every vertex the shape moves, so it counts as zero.
    if (w == 0.0f || !std::isfinite(w))
      continue;
    // Weights are percentages: 50 adds half of each offset. They are not clamped, so 150
    // overshoots and negative values push the other way.
    const float f = w * 0.01f;
    const BlendShape& shape = _blendShapes[s];
    const float* dv = reinterpret_cast<const float*>(shape.deltaVertices.data());
    const float* dn = shape.deltaNormals.empty() || !normals
                          ? nullptr
                          : reinterpret_cast<const float*>(shape.deltaNormals.data());
    for (const BlendShape::Run& run : shape.runs)
    {
      // Vertex runs become float ranges, three per vertex: start 2 with count 6 covers floats 6 to
      // 23.
      AddScaled(positions + 3 * size_t(run.start), dv + 3 * size_t(run.offset), f,
                3 * size_t(run.count));
      if (dn)
        AddScaled(normals + 3 * size_t(run.start), dn + 3 * size_t(run.offset), f,
                  3 * size_t(run.count));
    }
    normalsMoved = normalsMoved || dn;
  }
  // Added offsets change the normals' length. When no shape moved them, they stay exactly as
  // copied from the source.
  if (normalsMoved)
    NormalizeAll(normals, target._normals.size());
  target._boundsDirty = true;
  target.bounds();
}

} // namespace engine
