#pragma once

#include "engine/math/Math.h"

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

} // namespace content::primitives
