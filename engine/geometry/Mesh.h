#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Geometry shared by renderers and mesh colliders (held by std::shared_ptr; a mesh is an asset,
// not a scene object).
//
// Vertex attributes are parallel arrays: positions (vertices), and optionally normals, first uvs
// and colours, each either empty or exactly vertexCount() long. Triangles are index triples into
// the vertex arrays, stored for all sub-meshes back to back; sub-mesh i is the range
// subMesh(i) of triangles(). A new mesh has one empty sub-mesh.
//
// Winding: the engine is left-handed, and a triangle (a, b, c) faces the viewer who sees its
// corners in clockwise order. Its face normal is normalize(cross(b - a, c - a)). Ray casts hit
// front faces only (see Physics).
//
// Blend shapes are named per-vertex offsets of positions and normals, stored sparsely (only the
// vertices a shape moves). A renderer blends them with weights where 100 stands for the full
// offset (SkinnedMeshRenderer).
//
// Every change bumps version(); changes of vertex count, triangles, sub-meshes, uvs or colours
// also bump topologyVersion(). Mesh colliders use the version to rebuild their hierarchy.
class Mesh
{
public:
  struct SubMesh
  {
    size_t indexStart = 0;
    size_t indexCount = 0;
  };
  // A blend shape as stored: runs of consecutive vertices it moves, with their offsets (short
  // gaps of vertices it leaves alone are bridged with zero offsets, so that baking walks
  // contiguous memory). Run r covers vertices [start, start + count) and its offsets begin at
  // deltaVertices[offset]. deltaNormals is empty when the shape leaves every normal alone, else
  // as long as deltaVertices.
  struct BlendShape
  {
    struct Run
    {
      uint32_t start = 0;
      uint32_t count = 0;
      uint32_t offset = 0;
    };
    std::string name;
    std::vector<Run> runs;
    std::vector<Vec3> deltaVertices;
    std::vector<Vec3> deltaNormals;
    // Vertices the shape moves (bridged gaps included).
    size_t vertexCount() const { return deltaVertices.size(); }
  };

  Mesh();
  explicit Mesh(std::string meshName);
  // A copy is a new mesh (its own id) with the same contents, blend shapes included.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  ~Mesh() = default;

  std::string name;

  // Unique per mesh object for the life of the program.
  uint64_t id() const { return _id; }
  uint64_t version() const { return _version; }
  uint64_t topologyVersion() const { return _topologyVersion; }

  size_t vertexCount() const { return _vertices.size(); }
  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<Vec3>& normals() const { return _normals; }
  const std::vector<Vec2>& uv() const { return _uv; }
  const std::vector<Color>& colors() const { return _colors; }
  const std::vector<uint32_t>& triangles() const { return _triangles; }
  size_t triangleCount() const { return _triangles.size() / 3; }

  // Setters copy into the mesh's own storage (no allocation when it already has the room).
  // Setting positions with a different vertex count clears normals, uvs and colours whose
  // length no longer matches, and drops the blend shapes (with a warning). Positions fewer than
  // the triangles need are refused, as are attributes of the wrong length and triangles with an
  // index out of range or a count not divisible by 3: each refusal logs an error naming the
  // mesh and returns false, leaving the mesh as it was.
  bool SetVertices(std::span<const Vec3> positions);
  bool SetNormals(std::span<const Vec3> normals);
  bool SetUVs(std::span<const Vec2> uvs);
  bool SetColors(std::span<const Color> colors);
  bool SetTriangles(std::span<const uint32_t> indices, int subMesh = 0);
  // In-place edits of positions or normals (the count cannot change). Calling these marks the
  // mesh changed; edit before the next read by a collider or renderer.
  std::span<Vec3> EditVertices();
  std::span<Vec3> EditNormals();

  int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
  // Growing adds empty sub-meshes; shrinking drops the last ones with their triangles. At least 1.
  void SetSubMeshCount(int count);
  SubMesh subMesh(int index) const;
  std::span<const uint32_t> GetTriangles(int subMesh) const;

  // Empties the mesh: no vertices, one empty sub-mesh, no blend shapes.
  void Clear();
  // Area-weighted average of the face normals around each vertex (zero for unused vertices).
  void RecalculateNormals();
  // The box around the positions; recomputed on read after any position change unless
  // SetBounds chose one since.
  const Bounds& bounds() const;
  void RecalculateBounds();
  void SetBounds(const Bounds& b);

  int blendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
  // Adds a blend shape from dense offsets (one per vertex; normals may be empty). Returns its
  // index, or -1 with an error logged for a duplicate or empty name or wrong lengths.
  int AddBlendShape(std::string shapeName, std::span<const Vec3> deltaVertices,
                    std::span<const Vec3> deltaNormals = {});
  // Index of the shape with that name, -1 when there is none.
  int GetBlendShapeIndex(std::string_view shapeName) const;
  // The name of shape `index`; empty for an index out of range.
  const std::string& GetBlendShapeName(int index) const;
  // Stored form of shape `index` (index must be in range).
  const BlendShape& blendShape(int index) const
  {
    return _blendShapes.at(static_cast<size_t>(index));
  }
  // Dense offsets of shape `index` into spans of vertexCount() (either may be empty).
  void GetBlendShapeDeltas(int index, std::span<Vec3> deltaVertices,
                           std::span<Vec3> deltaNormals) const;
  void ClearBlendShapes();

  // Writes this mesh, deformed by blend-shape `weights` (100 = full offset; missing weights
  // count as 0, weights that are not finite are skipped), into `target`: positions, normals
  // (renormalised where a shape moved them), uvs, colours, triangles and sub-meshes; no blend
  // shapes. When `target` was last baked from this mesh and the topology has not changed since,
  // only positions, normals and bounds are rewritten and nothing is allocated. Baking a mesh
  // into itself is refused with an error.
  void BakeBlendShapes(std::span<const float> weights, Mesh& target) const;

private:
  void Touch(bool topology);
  bool CheckLength(size_t length, const char* what) const;
  void RecomputeMaxIndex();

  uint64_t _id;
  uint64_t _version = 1;
  uint64_t _topologyVersion = 1;
  std::vector<Vec3> _vertices;
  std::vector<Vec3> _normals;
  std::vector<Vec2> _uv;
  std::vector<Color> _colors;
  std::vector<uint32_t> _triangles;
  std::vector<SubMesh> _subMeshes;
  std::vector<BlendShape> _blendShapes;
  size_t _requiredVertexCount = 0; // 1 + the largest triangle index, 0 without triangles
  mutable Bounds _bounds;
  mutable bool _boundsDirty = false;
  // Set on a bake target: which mesh, at which topology, it was baked from.
  uint64_t _bakedFromId = 0;
  uint64_t _bakedFromTopology = 0;
};

} // namespace engine
