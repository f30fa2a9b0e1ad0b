#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"

namespace engine
{

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
  _mesh = std::move(mesh);
  _builtMeshId = 0;
  _builtVersion = 0;
}

void MeshCollider::RebuildIfChanged() const
{
  if (!_mesh)
  {
    if (!_bvh.empty())
      _bvh.Clear();
    _builtMeshId = 0;
    return;
  }
  if (_builtMeshId == _mesh->id() && _builtVersion == _mesh->version())
    return;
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
  const Mat4& toLocal = WorldToLocal();
  // The local direction keeps the world length of a unit step, so distances stay world units.
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
  const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
  TriangleBvh::Hit h;
  if (!_bvh.Intersect(o, d, maxDistance, hitBackfaces, h))
    return false;

  const float w0 = 1.0f - h.u - h.v;
  hit = RaycastHit{};
  hit.distance = h.distance;
  hit.point = ray.GetPoint(h.distance);
  // The hierarchy's own copy of the triangle gives the normal (the mesh's arrays stay out of
  // the cache unless there are uvs to read).
  hit.normal = math::Normalized(glm::transpose(glm::mat3(toLocal)) * h.normal);
  hit.barycentricCoordinate = Vec3(w0, h.u, h.v);
  hit.triangleIndex = static_cast<int>(h.triangle);
  const auto& uv = _mesh->uv();
  if (!uv.empty())
  {
    const auto& tris = _mesh->triangles();
    const uint32_t i0 = tris[3 * h.triangle], i1 = tris[3 * h.triangle + 1],
                   i2 = tris[3 * h.triangle + 2];
    hit.textureCoord = uv[i0] * w0 + uv[i1] * h.u + uv[i2] * h.v;
  }
  return true;
}

} // namespace engine
