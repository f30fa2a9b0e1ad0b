#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"

#include <cmath>

namespace engine
{

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
  _mesh = std::move(mesh);
  _builtMeshId = 0;
  _builtVersion = 0;
}

void MeshCollider::Rebuild() const
{
  if (!_mesh)
  {
    if (!_bvh.empty())
      _bvh.Clear();
    _cornerUVs.clear();
    _builtMeshId = 0;
    return;
  }
  const auto& triangles = _mesh->triangles();
  const bool sameTriangles =
      !_bvh.empty() && _builtVertexCount == _mesh->vertexCount() &&
      ((_builtMeshId == _mesh->id() && _builtTopology == _mesh->topologyVersion()) ||
       _builtTriangles == triangles);
  if (sameTriangles && _bvh.Refit(_mesh->vertices(), triangles))
    ++_refitCount;
  else
  {
    _bvh.Build(_mesh->vertices(), triangles);
    _builtTriangles.assign(triangles.begin(), triangles.end());
    ++_buildCount;
  }
  const auto& uv = _mesh->uv();
  _cornerUVs.clear();
  if (!uv.empty())
  {
    _cornerUVs.resize(triangles.size() - triangles.size() % 3);
    for (size_t i = 0; i < _cornerUVs.size(); ++i)
      _cornerUVs[i] = triangles[i] < uv.size() ? uv[triangles[i]] : Vec2(0.0f);
  }
  _builtMeshId = _mesh->id();
  _builtVersion = _mesh->version();
  _builtTopology = _mesh->topologyVersion();
  _builtVertexCount = _mesh->vertexCount();
}

Bounds MeshCollider::bounds() const
{
  if (!_mesh)
    return Bounds(transform().position(), Vec3(0.0f));
  return _mesh->bounds().Transformed(transform().localToWorldMatrix());
}

uint64_t MeshCollider::ExternalShapeVersion() const
{
  // Meshes number their versions from 1 and every mesh has its own id; mixing both tells a
  // replaced mesh from an edited one.
  return _mesh ? _mesh->id() * 0x9E3779B97F4A7C15ull + _mesh->version() : 1;
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                                RaycastHit& hit) const
{
  RebuildIfChanged();
  if (_bvh.empty())
    return false;
  const Mat4& m = WorldToLocal();
  // The local direction keeps the world length of a unit step, so distances stay world units.
  // The products are written out: the query's fixed cost is mostly these.
  const Vec3& wo = ray.origin;
  const Vec3& wd = ray.direction;
  const Vec3 o(m[0][0] * wo.x + m[1][0] * wo.y + m[2][0] * wo.z + m[3][0],
               m[0][1] * wo.x + m[1][1] * wo.y + m[2][1] * wo.z + m[3][1],
               m[0][2] * wo.x + m[1][2] * wo.y + m[2][2] * wo.z + m[3][2]);
  const Vec3 d(m[0][0] * wd.x + m[1][0] * wd.y + m[2][0] * wd.z,
               m[0][1] * wd.x + m[1][1] * wd.y + m[2][1] * wd.z,
               m[0][2] * wd.x + m[1][2] * wd.y + m[2][2] * wd.z);
  TriangleBvh::Hit h;
  if (!_bvh.Intersect(o, d, maxDistance, hitBackfaces, h))
    return false;

  const float w0 = 1.0f - h.u - h.v;
  hit.distance = h.distance;
  hit.point = wo + wd * h.distance;
  // The hierarchy's own copy of the triangle gives the normal (the mesh's arrays stay out of
  // the cache unless there are uvs to read); normals go to the world by the transposed inverse.
  const Vec3& n = h.normal;
  const Vec3 wn(m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z,
                m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
                m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z);
  const float length2 = wn.x * wn.x + wn.y * wn.y + wn.z * wn.z;
  // As math::Normalized: a normal shorter than 1e-5 reads as none.
  hit.normal = length2 > 1e-10f ? wn * (1.0f / std::sqrt(length2)) : Vec3(0.0f);
  hit.barycentricCoordinate = Vec3(w0, h.u, h.v);
  hit.triangleIndex = static_cast<int>(h.triangle);
  if (!_cornerUVs.empty())
  {
    const Vec2* corner = &_cornerUVs[3 * size_t{h.triangle}];
    hit.textureCoord = corner[0] * w0 + corner[1] * h.u + corner[2] * h.v;
  }
  else
    hit.textureCoord = Vec2(0.0f);
  return true;
}

} // namespace engine
