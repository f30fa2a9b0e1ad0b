#pragma once

// Builds a wound object as the wound stages expect one, from a few numbers. Header-only so the
// content builders can lift it as it stands.
//
//   Wound (Wound; local x runs along the wound, local z across it, y up; origin on the skin)
//     Top, Bottom     reference points at x = +length/2 and -length/2
//     Joints          one child per fragment, at the fragment's middle on the axis (y = 0)
//     WoundMesh       SkinnedMeshRenderer + MeshCollider on `layer`, `lift` above the skin
//
// The mesh is a strip of five columns across the wound (two edges, two lips, the middle line)
// and rowsPerFragment rows per fragment along it, every triangle facing up. Blend shape i opens
// fragment i: its edges move out from closedOffset to openedOffset, its lips half as far, and the
// middle sinks by `depth` (rows shared by two fragments take half from each). The last blend
// shape, the general one, moves every edge out by a further openedOffset. So the mesh's edge sits
// where Wound::GetOffset says, and a ray cast down just outside GetOffset misses the wound.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/stages/Wound.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wound_builder
{

struct WoundRecipe
{
  std::string name = "Wound";
  int fragmentCount = 4;
  float length = 0.3f;
  float closedOffset = 0.004f;
  float openedOffset = 0.02f;
  float depth = 0.01f;
  int rowsPerFragment = 4;
  // The maximum actual weight of every blend shape (fragments and general).
  float maxWeight = 100.0f;
  bool isOpenStart = false;
  int layer = 10;
  float lift = 0.001f;
};

// The wound's mesh: vertices, triangles and fragmentCount + 1 blend shapes.
inline std::shared_ptr<engine::Mesh> BuildWoundMesh(const WoundRecipe& r)
{
  using engine::Vec3;
  const int fragments = r.fragmentCount < 1 ? 1 : r.fragmentCount;
  const int perFragment = r.rowsPerFragment < 1 ? 1 : r.rowsPerFragment;
  const int rows = fragments * perFragment + 1;
  constexpr int kColumns = 5; // column c sits at (c - 2) / 2 x closedOffset across the wound
  auto mesh = std::make_shared<engine::Mesh>(r.name + " mesh");

  std::vector<Vec3> positions;
  positions.reserve(static_cast<size_t>(rows * kColumns));
  for (int row = 0; row < rows; ++row)
  {
    const float x =
        r.length * 0.5f - r.length * static_cast<float>(row) / static_cast<float>(rows - 1);
    for (int c = 0; c < kColumns; ++c)
      positions.emplace_back(x, 0.0f, static_cast<float>(c - 2) * 0.5f * r.closedOffset);
  }
  mesh->SetVertices(positions);

  std::vector<uint32_t> triangles;
  auto at = [](int row, int c) { return static_cast<uint32_t>(row * kColumns + c); };
  for (int row = 0; row + 1 < rows; ++row)
    for (int c = 0; c + 1 < kColumns; ++c)
    {
      // Row order runs towards -x, column order towards +z: these windings face +y.
      triangles.insert(triangles.end(), {at(row + 1, c), at(row + 1, c + 1), at(row, c)});
      triangles.insert(triangles.end(), {at(row, c), at(row + 1, c + 1), at(row, c + 1)});
    }
  mesh->SetTriangles(triangles);
  mesh->RecalculateNormals();

  // How far a row belongs to fragment f: 1 inside it, 0.5 on a row shared with a neighbour.
  auto share = [&](int row, int f)
  {
    const int first = f * perFragment;
    const int last = (f + 1) * perFragment;
    if (row < first || row > last)
      return 0.0f;
    const bool sharedStart = row == first && f > 0;
    const bool sharedEnd = row == last && f < fragments - 1;
    return sharedStart || sharedEnd ? 0.5f : 1.0f;
  };
  auto shapeDelta = [&](int c, float open, float sink)
  {
    const float side = c < 2 ? -1.0f : (c > 2 ? 1.0f : 0.0f);
    const bool edge = c == 0 || c == kColumns - 1;
    const float across = edge ? open : open * 0.5f;
    const float down = c == 2 ? sink : (edge ? 0.0f : sink * 0.5f);
    return Vec3(0.0f, -down, side * across);
  };
  std::vector<Vec3> deltas(positions.size());
  for (int f = 0; f < fragments; ++f)
  {
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < kColumns; ++c)
        deltas[at(row, c)] =
            shapeDelta(c, r.openedOffset - r.closedOffset, r.depth) * share(row, f);
    mesh->AddBlendShape("Fragment" + std::to_string(f), deltas);
  }
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < kColumns; ++c)
      deltas[at(row, c)] = shapeDelta(c, r.openedOffset, 0.0f);
  mesh->AddBlendShape("General", deltas);
  return mesh;
}

// The wound object under `parent`; place and turn it (on the skin) afterwards.
inline Wound& BuildWound(engine::Scene& scene, engine::Object* parent, const WoundRecipe& r)
{
  const int fragments = r.fragmentCount < 1 ? 1 : r.fragmentCount;
  engine::Object& root = scene.CreateObject(r.name, parent);
  Wound& wound = root.AddComponent<Wound>();

  engine::Object& top = scene.CreateObject("Top", &root);
  top.transform().SetLocalPosition({r.length * 0.5f, 0.0f, 0.0f});
  engine::Object& bottom = scene.CreateObject("Bottom", &root);
  bottom.transform().SetLocalPosition({-r.length * 0.5f, 0.0f, 0.0f});
  engine::Object& joints = scene.CreateObject("Joints", &root);
  for (int f = 0; f < fragments; ++f)
  {
    engine::Object& joint = scene.CreateObject("Joint" + std::to_string(f), &joints);
    const float x =
        r.length * 0.5f - r.length * (static_cast<float>(f) + 0.5f) / static_cast<float>(fragments);
    joint.transform().SetLocalPosition({x, 0.0f, 0.0f});
  }

  engine::Object& meshObject = scene.CreateObject("WoundMesh", &root);
  meshObject.layer = r.layer;
  meshObject.transform().SetLocalPosition({0.0f, r.lift, 0.0f});
  auto mesh = BuildWoundMesh(r);
  auto& renderer = meshObject.AddComponent<engine::SkinnedMeshRenderer>();
  renderer.SetSharedMesh(mesh);
  auto& collider = meshObject.AddComponent<engine::MeshCollider>();
  collider.SetSharedMesh(renderer.BakeMesh());

  wound.topReferencePoint = &top;
  wound.bottomReferencePoint = &bottom;
  wound.joints = &joints;
  wound.woundMesh = &renderer;
  wound.meshCollider = &collider;
  wound.blendShapeOpenedOffset = r.openedOffset;
  wound.blendShapeClosedOffset = r.closedOffset;
  wound.isOpenStart = r.isOpenStart;
  wound.blendShapesMaxWeights.assign(static_cast<size_t>(fragments + 1), r.maxWeight);
  return wound;
}

} // namespace wound_builder
