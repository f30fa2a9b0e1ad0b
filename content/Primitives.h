#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace engine
{
class Mesh;
}

// Meshes of simple solids, centred on the local origin, every triangle facing outwards (its
// corners clockwise seen from outside), with normals and uvs. The patient, the table and the
// rooms are built from them.
namespace content::primitives
{

// A box of full size `size`, flat-shaded (four corners per face).
std::shared_ptr<engine::Mesh> Box(const engine::Vec3& size, std::string name);
// A sphere of `segments` slices around y and `rings` bands from pole to pole.
std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings, std::string name);
// A capsule along local y: full height `height` including the two half-sphere caps (a height
// below twice the radius gives a sphere), `capRings` bands per cap.
std::shared_ptr<engine::Mesh> Capsule(float radius, float height, int segments, int capRings,
                                      std::string name);

// A piece of bone along local y, `length` long from end to end: a shaft of `radius` swelling into
// knobbed ends.
std::shared_ptr<engine::Mesh> Bone(float radius, float length, std::string name);
// A glass shard standing on its base (y = 0) up to its point (y = size.y): a jagged flat slab
// `size.x` wide and `size.z` thick, flat-shaded.
std::shared_ptr<engine::Mesh> Shard(const engine::Vec3& size, std::string name);
// A surgical tray of full size `size`: a thin floor with a rim standing round it.
std::shared_ptr<engine::Mesh> Tray(const engine::Vec3& size, std::string name);
// A lumpy blob of about `radius` (an infection's pus), its lumps seeded by `seed`.
std::shared_ptr<engine::Mesh> Blob(float radius, int seed, std::string name);
// A cotton pad of `radius`: a puffy round cushion, flatter than it is wide.
std::shared_ptr<engine::Mesh> CottonPad(float radius, std::string name);

// A signed distance: negative inside a solid, positive outside, about the distance to its surface.
using Field = std::function<float(const engine::Vec3&)>;

// The closed surface where `field` crosses zero inside the box [min, max], polygonised once on a
// grid of cubes of edge `cell` (one vertex per cube the surface passes, placed on the mean of its
// edge crossings; smooth normals from the field's gradient; uvs from x and y). Regions farther
// from the surface than a few cells are skipped in blocks, so the cost follows the surface's
// area rather than the box's volume. The field must be zero-free on the box's faces (pad it).
std::shared_ptr<engine::Mesh> Isosurface(const Field& field, const engine::Vec3& min,
                                         const engine::Vec3& max, float cell, std::string name);

// Distances of simple solids and their smooth union (polynomial, blending within `k`).
float SmoothUnion(float a, float b, float k);
float CapsuleDistance(const engine::Vec3& p, const engine::Vec3& a, const engine::Vec3& b,
                      float radius);
float EllipsoidDistance(const engine::Vec3& p, const engine::Vec3& centre,
                        const engine::Vec3& radii);
// A box of half size `half` whose edges are rounded by `rounding` (its extent stays `half`).
float RoundBoxDistance(const engine::Vec3& p, const engine::Vec3& centre, const engine::Vec3& half,
                       float rounding);

} // namespace content::primitives
