#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine
{

class Collider;
class Object;
class Transform;

// What a ray cast hit. All positions and the normal are in world space; the distance is measured
// from the ray's origin in world units.
struct RaycastHit
{
  Vec3 point{0.0f};
  // The surface normal at the hit, unit length. For mesh colliders the face normal of the
  // triangle (front faces follow the winding rule of Mesh).
  Vec3 normal{0.0f};
  float distance = 0.0f;
  // Mesh colliders only: weights of the triangle's three corners at the hit (they sum to 1),
  // the interpolated first texture coordinate (zero when the mesh has no uvs) and the index of
  // the triangle in the mesh's triangle list (counting over all sub-meshes). Primitive
  // colliders leave the barycentric coordinate and uv at zero and the triangle index at -1.
  Vec3 barycentricCoordinate{0.0f};
  Vec2 textureCoord{0.0f};
  int triangleIndex = -1;
  // Empty once the collider is destroyed.
  Ref<Collider> collider;

  // Fills in a hit on a primitive collider (no triangle), leaving `collider` as it is.
  void SetPrimitive(float at, const Vec3& where, const Vec3& facing)
  {
    distance = at;
    point = where;
    normal = facing;
    barycentricCoordinate = Vec3(0.0f);
    textureCoord = Vec2(0.0f);
    triangleIndex = -1;
  }

  // The collider's object and transform; null when the collider is gone.
  Object* object() const;
  Transform* transform() const;
};

} // namespace engine
