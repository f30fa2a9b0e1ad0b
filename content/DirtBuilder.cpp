/*
 * Makes the dirt patch of a wound: a thin grid mesh that can follow a rounded body part, and the
 * scene object that shows it. The object draws and collides with one and the same mesh, so hits
 * land on the visible surface. Its colour comes from a paintable texture, which the transparent
 * white material takes as its main texture once painting has been activated.
 */
#include "content/DirtBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "platform/painting/Paintable.h"
#include "platform/painting/PaintableTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content
{
namespace
{
// Above the wound's strip (which floats 0.001 above the skin).
constexpr float kDirtLift = 0.002f;
// Both counts must stay above 1, because the grid divides by count - 1. Being odd, they put a row
// and a column exactly on the centre lines (row 8, column 4).
constexpr int kRows = 17;
constexpr int kColumns = 9;
} // namespace

std::shared_ptr<engine::Mesh> BuildDirtMesh(const DirtDefinition& d, const DirtFit& fit)
{
  using engine::Vec2;
  using engine::Vec3;
  auto mesh = std::make_shared<engine::Mesh>(d.name + " mesh");
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  positions.reserve(kRows * kColumns);
  uvs.reserve(kRows * kColumns);
  for (int row = 0; row < kRows; ++row)
  {
    // Rows run towards -x, columns towards +z.
    const float u = 1.0f - static_cast<float>(row) / static_cast<float>(kRows - 1);
    for (int c = 0; c < kColumns; ++c)
    {
      const float v = static_cast<float>(c) / static_cast<float>(kColumns - 1);
      const float z = (v - 0.5f) * d.width;
      float y = kDirtLift;
      const float r = fit.bendRadius;
      if (r > 0.0f)
      {
        // Within flatHalfWidth the sheet stays level; beyond it, it drops along a circle of
        // bendRadius. With radius 0.05, flat half-width 0.01 and z 0.05, zc is 0.04 and y falls by
        // 0.02. Capping zc at r keeps the square root's argument from going negative on wide
        // sheets.
        const float zc = std::min(std::max(0.0f, std::abs(z) - fit.flatHalfWidth), r);
        y += std::sqrt(r * r - zc * zc) - r;
      }
      positions.emplace_back((u - 0.5f) * d.length, y, z);
      uvs.emplace_back(u, v);
    }
  }
  mesh->SetVertices(positions);
  mesh->SetUVs(uvs);
  std::vector<uint32_t> triangles;
  triangles.reserve((kRows - 1) * (kColumns - 1) * 6);
  auto at = [](int row, int c) { return static_cast<uint32_t>(row * kColumns + c); };
  for (int row = 0; row + 1 < kRows; ++row)
    for (int c = 0; c + 1 < kColumns; ++c)
    {
      // This corner order makes the face normals point to +y, away from the skin; reversing it
      // would flip them.
      triangles.insert(triangles.end(), {at(row + 1, c), at(row + 1, c + 1), at(row, c)});
      triangles.insert(triangles.end(), {at(row, c), at(row + 1, c + 1), at(row, c + 1)});
    }
  mesh->SetTriangles(triangles);
  mesh->RecalculateNormals();
  return mesh;
}

engine::Object& BuildDirt(engine::Scene& scene, engine::Object* parent, const DirtDefinition& d,
                          const DirtFit& fit, int dirtLayer)
{
  engine::Object& dirt = scene.CreateObject(d.name, parent);
  dirt.layer = dirtLayer;
  const auto mesh = BuildDirtMesh(d, fit);
  auto& renderer = dirt.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(mesh);
  auto material = std::make_shared<engine::Material>(d.name + "Material", engine::Color::White());
  material->transparent = true;
  renderer.SetSharedMaterial(material);
  dirt.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
  auto& texture = dirt.AddComponent<platform::PaintableTexture>();
  texture.width = d.textureSize;
  texture.unpaintedColor = d.color;
  auto& paintable = dirt.AddComponent<platform::Paintable>();
  // Width and colour are set before this call, and Current() is read after it.
  paintable.Activate();
  material->mainTexture = texture.Current();
  return dirt;
}

} // namespace content
