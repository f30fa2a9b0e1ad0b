/*
 * Builds a hair field as scene objects: the controller gets the shave ellipse, the generator lays
 * out a grid, and each cell with skin under it gets one strand. Hashes of the cell's column and
 * row shift and lean the strands, so the same definition over the same skin gives the same field.
 * Strands are placed in the field's own frame; HairFrameInWound gives the turn into the wound's
 * frame, which BuildHair leaves to its caller.
 */
#include "content/HairBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/HairController.h"
#include "game/stages/HairGenerator.h"
#include "game/stages/HairPart.h"

#include <algorithm>
#include <cstdint>

namespace content
{
namespace
{
// A number in [0, 1) from a cell of the grid and a salt.
float CellNoise(int column, int row, uint32_t salt)
{
  uint32_t h = static_cast<uint32_t>(column) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u ^
               salt * 83492791u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Keeping 24 bits makes the conversion to float exact, so the largest result is 16777215 /
  // 16777216 and never rounds up to 1.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}
} // namespace

engine::Quat HairFrameInWound()
{
  // Turning 90 degrees about x takes local y to the wound's z and local z to its -y, into the
  // skin.
  return engine::math::Euler(90.0f, 0.0f, 0.0f);
}

HairController& BuildHair(engine::Scene& scene, engine::Object* parent,
                          const HairDefinition& definition, const SkinDepth& skin)
{
  engine::Object& field = scene.CreateObject("Hair", parent);
  HairController& controller = field.AddComponent<HairController>();
  controller.shaveAreaOffset = definition.shaveAreaOffset;
  controller.shaveAreaRadiuses = definition.shaveAreaRadiuses;

  // The designer's grid, centred on the field's offset.
  engine::Object& generatorObject = scene.CreateObject("HairGenerator", &field);
  generatorObject.transform().SetLocalPosition(engine::Vec3(definition.offset, 0.0f));
  HairGenerator& generator = generatorObject.AddComponent<HairGenerator>();
  generator.hairController = &controller;
  generator.size = definition.size;
  generator.density = definition.density;
  const HairGenerator::Grid grid = generator.GetGrid();
  // Without cells the field keeps its controller and generator but has no strands.
  if (grid.empty())
    return controller;
  // A fifth of the shorter cell side, at most 0.0009: a cell of 0.003 by 0.004 gives 0.0006.
  const float radius = std::min(0.0009f, std::min(grid.cell.x, grid.cell.y) * 0.2f);
  auto mesh = primitives::Capsule(radius, definition.strandLength, 5, 1, "HairStrand");
  auto material = std::make_shared<engine::Material>("Hair", definition.color);
  for (int column = 0; column < grid.columns; ++column)
    for (int row = 0; row < grid.rows; ++row)
    {
      // Off the cell's centre by up to a third of the cell, as grown hair stands.
      const engine::Vec2 jitter((CellNoise(column, row, 1) - 0.5f) * 0.66f,
                                (CellNoise(column, row, 2) - 0.5f) * 0.66f);
      // Strands hang under the field, not under the generator object, so the offset is added here
      // too. Noise of 0.75 shifts a strand by 0.165 of a cell.
      const engine::Vec2 at = definition.offset + grid.CellCentre(column, row) + jitter * grid.cell;
      const std::optional<float> depth = skin(at);
      if (!depth)
        continue;
      engine::Object& strand = scene.CreateObject("HairPart", &field);
      strand.transform().SetLocalPosition(engine::Vec3(at.x, at.y, *depth));
      // Out of the skin (-z of the field), leaning a little.
      strand.transform().SetLocalRotation(
          engine::math::Euler(-90.0f + (CellNoise(column, row, 3) - 0.5f) * 40.0f, 0.0f,
                              (CellNoise(column, row, 4) - 0.5f) * 40.0f));
      engine::Object& look = scene.CreateObject("Strand", &strand);
      // Half a length along the strand's y, so that a mesh centred on its origin starts at the
      // skin.
      look.transform().SetLocalPosition(engine::Vec3(0.0f, definition.strandLength * 0.5f, 0.0f));
      auto& renderer = look.AddComponent<engine::MeshRenderer>();
      renderer.SetSharedMesh(mesh);
      renderer.SetSharedMaterial(material);
      strand.AddComponent<HairPart>();
    }
  return controller;
}

} // namespace content
