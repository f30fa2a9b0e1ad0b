#include "platform/painting/DecalPainter.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "platform/painting/Paintable.h"
#include "platform/painting/PaintableTexture.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// How far in front of the point the locating ray starts, world units.
constexpr float kProbe = 0.01f;
} // namespace

bool DecalPainter::HandleHitPoint(bool preview, int priority, engine::Collider& collider,
                                  const engine::Vec3& worldPosition,
                                  const engine::Quat& worldRotation, float pressure) const
{
  const float strength = std::clamp(opacity * pressure, 0.0f, 1.0f);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!(strength > 0.0f) || !(radius > 0.0f))
    return false;
  const auto* meshCollider = dynamic_cast<const engine::MeshCollider*>(&collider);
  engine::Object& target = collider.object();
  const Paintable* paintable = target.GetComponent<Paintable>();
  if (!meshCollider || !paintable || !paintable->IsActivated() || !meshCollider->sharedMesh())
    return false;
  const engine::Mesh& mesh = *meshCollider->sharedMesh();
  if (mesh.uv().size() != mesh.vertexCount())
    return false;

  // Find the triangle under the point, looking along the decal.
  const engine::Vec3 forward = engine::math::Rotate(worldRotation, engine::math::kForward);
  // The ray starts 0.01 units before the point and is 0.02 long, so it finds a surface up to 0.01
  // on either side of the given position.
  engine::RaycastHit hit;
  if (!meshCollider->IntersectRay(engine::Ray{worldPosition - forward * kProbe, forward},
                                  2.0f * kProbe, true, hit) ||
      hit.triangleIndex < 0)
    return false;

  // The triangle's uv layout: J maps a uv step to a world step.
  const auto& tris = mesh.triangles();
  const size_t t = static_cast<size_t>(hit.triangleIndex) * 3;
  const engine::Mat4 toWorld = collider.transform().localToWorldMatrix();
  engine::Vec3 p[3];
  engine::Vec2 uv[3];
  for (int i = 0; i < 3; ++i)
  {
    const uint32_t v = tris[t + static_cast<size_t>(i)];
    p[i] = engine::Vec3(toWorld * engine::Vec4(mesh.vertices()[v], 1.0f));
    uv[i] = mesh.uv()[v];
  }
  const glm::mat2 duv(uv[1] - uv[0], uv[2] - uv[0]);
  // A near-zero determinant means the triangle has no area in uv space, so the layout cannot be
  // inverted.
  const float det = glm::determinant(duv);
  if (std::abs(det) < 1e-12f)
    return false;
  // Column 0 of the inverse holds the amounts of the two triangle edges that add up to one unit of
  // u, and column 1 those for v. With uv edges (0.5, 0) and (0, 0.5), the inverse has 2 on its
  // diagonal, so perU is 2 * e1.
  const glm::mat2 inv = glm::inverse(duv);
  const engine::Vec3 e1 = p[1] - p[0];
  const engine::Vec3 e2 = p[2] - p[0];
  // World step per unit of u and of v.
  const engine::Vec3 perU = e1 * inv[0][0] + e2 * inv[0][1];
  const engine::Vec3 perV = e1 * inv[1][0] + e2 * inv[1][1];
  const engine::Vec3 right = engine::math::Rotate(worldRotation, engine::math::kRight);
  const engine::Vec3 up = engine::math::Rotate(worldRotation, engine::math::kUp);

  for (PaintableTexture* texture : paintable->PaintableTextures())
  {
    if (!texture->IsActivated())
      continue;
    // The width serves both axes, so the texture is treated as square.
    const float w = static_cast<float>(texture->Width());
    // Texel offset -> decal space (the decal's square is [-1, 1]^2).
    const engine::Vec3 perTexelU = perU / w;
    const engine::Vec3 perTexelV = perV / w;
    glm::mat2 toDecal(glm::dot(perTexelU, right), glm::dot(perTexelU, up),
                      glm::dot(perTexelV, right), glm::dot(perTexelV, up));
    toDecal /= radius;
    // Happens when the decal is seen edge-on to the surface: its projection collapses to a line
    // and has no inverse.
    if (std::abs(glm::determinant(toDecal)) < 1e-12f)
      continue;
    // With texels 0.01 units wide and a radius of 0.1, an aligned decal reaches 10 texels each
    // way. Turned by 45 degrees it needs about 14.1, which is why the absolute values of both
    // columns are summed below.
    const glm::mat2 toTexel = glm::inverse(toDecal);
    PaintStamp stamp;
    stamp.centre = hit.textureCoord * w;
    stamp.texelToDecal = toDecal;
    // The corners (+-1, +-1) of the decal's square, mapped back.
    stamp.halfExtent = engine::Vec2(std::abs(toTexel[0][0]) + std::abs(toTexel[1][0]),
                                    std::abs(toTexel[0][1]) + std::abs(toTexel[1][1]));
    // Steep angles stretch the footprint enormously; the limit keeps it to one texture width on
    // each side of the centre.
    stamp.halfExtent = glm::min(stamp.halfExtent, engine::Vec2(w));
    stamp.color = color;
    stamp.strength = strength;
    stamp.hardness = hardness;
    stamp.shape = shape;
    stamp.preview = preview;
    stamp.priority = priority;
    texture->Enqueue(stamp);
  }
  // Reports that a usable triangle was hit, even if every texture was skipped in the loop.
  return true;
}

} // namespace platform
