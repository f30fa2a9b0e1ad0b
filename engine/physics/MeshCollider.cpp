#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace engine
{

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
  _mesh = std::move(mesh);
  _builtMeshId = 0;
  _builtVersion = 0;
}

namespace
{
// The hierarchies built so far, by mesh id and version, held only while a collider uses them.
struct ShapeKey
{
  uint64_t meshId;
  uint64_t version;
  bool operator==(const ShapeKey&) const = default;
};
struct ShapeKeyHash
{
  size_t operator()(const ShapeKey& k) const
  {
    return std::hash<uint64_t>{}(k.meshId * 0x9E3779B97F4A7C15ull ^ k.version);
  }
};
// A tree is kept while its mesh lives, so a level's collider finds the tree the last level's
// collider built on the same mesh even after that collider is gone; an edit of the mesh
// replaces its entry.
template <class Shape> class SharedShapes
{
public:
  std::shared_ptr<const Shape> Find(const ShapeKey& key)
  {
    std::lock_guard lock(_mutex);
    auto found = _shapes.find(key);
    if (found == _shapes.end() || found->second.mesh.expired())
      return nullptr;
    return found->second.shape;
  }
  void Keep(const ShapeKey& key, const std::shared_ptr<const Mesh>& mesh,
            std::shared_ptr<const Shape> shape)
  {
    std::lock_guard lock(_mutex);
    std::erase_if(_shapes, [&](const auto& entry)
                  { return entry.second.mesh.expired() || entry.first.meshId == key.meshId; });
    _shapes[key] = Entry{mesh, std::move(shape)};
  }

private:
  struct Entry
  {
    std::weak_ptr<const Mesh> mesh;
    std::shared_ptr<const Shape> shape;
  };
  std::mutex _mutex;
  std::unordered_map<ShapeKey, Entry, ShapeKeyHash> _shapes;
};
} // namespace

const TriangleBvh& MeshCollider::bvh() const
{
  static const TriangleBvh kEmpty;
  return _shape ? _shape->bvh : kEmpty;
}

void MeshCollider::Fit(Shape& shape) const
{
  const auto& triangles = _mesh->triangles();
  const bool sameTriangles =
      !shape.bvh.empty() && shape.vertexCount == _mesh->vertexCount() &&
      ((shape.meshId == _mesh->id() && shape.topology == _mesh->topologyVersion()) ||
       shape.triangles == triangles);
  if (sameTriangles && shape.bvh.Refit(_mesh->vertices(), triangles))
    ++_refitCount;
  else
  {
    shape.bvh.Build(_mesh->vertices(), triangles);
    shape.triangles.assign(triangles.begin(), triangles.end());
    ++_buildCount;
  }
  const auto& uv = _mesh->uv();
  shape.cornerUVs.clear();
  if (!uv.empty())
  {
    shape.cornerUVs.resize(triangles.size() - triangles.size() % 3);
    for (size_t i = 0; i < shape.cornerUVs.size(); ++i)
      shape.cornerUVs[i] = triangles[i] < uv.size() ? uv[triangles[i]] : Vec2(0.0f);
  }
  shape.meshId = _mesh->id();
  shape.version = _mesh->version();
  shape.topology = _mesh->topologyVersion();
  shape.vertexCount = _mesh->vertexCount();
}

void MeshCollider::Rebuild() const
{
  static SharedShapes<Shape> shared;
  if (!_mesh)
  {
    _shape.reset();
    _builtMeshId = 0;
    return;
  }
  const ShapeKey key{_mesh->id(), _mesh->version()};
  if (auto found = shared.Find(key))
    _shape = std::move(found);
  else
  {
    // A tree fitted to this mesh is brought up to date in place: every collider holding it holds
    // this mesh too and moves to its new version at its next query anyway. A tree of another
    // mesh (the collider was just given a new one) may still serve that mesh: it is copied.
    std::shared_ptr<Shape> shape;
    if (_shape && _shape->meshId == key.meshId)
      shape = std::const_pointer_cast<Shape>(std::move(_shape));
    else
      shape = _shape ? std::make_shared<Shape>(*_shape) : std::make_shared<Shape>();
    Fit(*shape);
    _shape = shape;
    shared.Keep(key, _mesh, _shape);
  }
  _builtMeshId = key.meshId;
  _builtVersion = key.version;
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
  if (!_shape || _shape->bvh.empty())
    return false;
  const Shape& shape = *_shape;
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
  if (!shape.bvh.Intersect(o, d, maxDistance, hitBackfaces, h))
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
  if (!shape.cornerUVs.empty())
  {
    const Vec2* corner = &shape.cornerUVs[3 * size_t{h.triangle}];
    hit.textureCoord = corner[0] * w0 + corner[1] * h.u + corner[2] * h.v;
  }
  else
    hit.textureCoord = Vec2(0.0f);
  return true;
}

} // namespace engine
