#include "content/WoundBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace content
{
namespace
{
// The strip floats this far above the skin so that it is drawn over it (more than the polygonised
// body's facets sink under the curve they cut).
constexpr float kWoundLift = 0.001f;
constexpr int kColumns = 5; // column c lies at (c - 2) / 2 x closedOffset across the wound
// The wound material's colour is scaled per column: the cut's edges as it is, the lips lighter
// (the inner flesh), the middle dark (the cavity).
constexpr engine::Vec3 kEdgeShade(1.0f), kFleshShade(1.25f, 1.4f, 1.4f), kCavityShade(0.3f);
constexpr engine::Vec3 kShade[kColumns] = {kEdgeShade, kFleshShade, kCavityShade, kFleshShade,
                                           kEdgeShade};

// The skin's depth at a point of the wound; past the end of the part's skin, the depth where it
// ends along the wound's axis, so the strip never stands off the body.
float DepthAt(const SkinDepth& skin, float along, float across)
{
  for (int i = 0; i < 12; ++i, along *= 0.8f)
    if (const std::optional<float> d = skin(engine::Vec2(along, across)))
      return *d;
  return 0.0f;
}
} // namespace

std::shared_ptr<engine::Mesh> BuildWoundMesh(const WoundDefinition& d, const SkinDepth& skin)
{
  using engine::Vec3;
  const int fragments = std::max(d.fragmentCount, 1);
  const int perFragment = std::max(d.rowsPerFragment, 1);
  const int rows = fragments * perFragment + 1;
  auto mesh = std::make_shared<engine::Mesh>(d.name + " mesh");

  std::vector<Vec3> positions;
  positions.reserve(static_cast<size_t>(rows * kColumns));
  for (int row = 0; row < rows; ++row)
  {
    const float x =
        d.length * 0.5f - d.length * static_cast<float>(row) / static_cast<float>(rows - 1);
    for (int c = 0; c < kColumns; ++c)
    {
      const float z = static_cast<float>(c - 2) * 0.5f * d.closedOffset;
      positions.emplace_back(x, -DepthAt(skin, x, z), z);
    }
  }
  mesh->SetVertices(positions);
  std::vector<engine::Color> colors;
  colors.reserve(positions.size());
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < kColumns; ++c)
      colors.push_back({kShade[c].x, kShade[c].y, kShade[c].z, 1.0f});
  mesh->SetColors(colors);

  std::vector<uint32_t> triangles;
  triangles.reserve(static_cast<size_t>((rows - 1) * (kColumns - 1) * 6));
  auto at = [](int row, int c) { return static_cast<uint32_t>(row * kColumns + c); };
  for (int row = 0; row + 1 < rows; ++row)
    for (int c = 0; c + 1 < kColumns; ++c)
    {
      // Rows run towards -x, columns towards +z: these windings face +y.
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
  // The cavity's floor stays on the skin: below it the body would hide it, and its shade
  // already shows the depth from above.
  const float drawnDepth = std::min(d.depth, kWoundLift * 0.7f);
  auto shapeDelta = [](int c, float open, float sink)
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
            shapeDelta(c, d.openedOffset - d.closedOffset, drawnDepth) * share(row, f);
    mesh->AddBlendShape("Fragment" + std::to_string(f), deltas);
  }
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < kColumns; ++c)
      deltas[at(row, c)] = shapeDelta(c, d.openedOffset, 0.0f);
  mesh->AddBlendShape("General", deltas);
  return mesh;
}

Wound& BuildWound(engine::Scene& scene, engine::Object* parent, const WoundDefinition& d,
                  int woundLayer, const SkinDepth& skin)
{
  const int fragments = std::max(d.fragmentCount, 1);
  engine::Object& root = scene.CreateObject(d.name, parent);
  Wound& wound = root.AddComponent<Wound>();

  engine::Object& top = scene.CreateObject("Top", &root);
  top.transform().SetLocalPosition({d.length * 0.5f, 0.0f, 0.0f});
  engine::Object& bottom = scene.CreateObject("Bottom", &root);
  bottom.transform().SetLocalPosition({-d.length * 0.5f, 0.0f, 0.0f});
  engine::Object& joints = scene.CreateObject("Joints", &root);
  for (int f = 0; f < fragments; ++f)
  {
    engine::Object& joint = scene.CreateObject("Joint" + std::to_string(f), &joints);
    const float x =
        d.length * 0.5f - d.length * (static_cast<float>(f) + 0.5f) / static_cast<float>(fragments);
    joint.transform().SetLocalPosition({x, 0.0f, 0.0f});
  }

  engine::Object& meshObject = scene.CreateObject("WoundMesh", &root);
  meshObject.layer = woundLayer;
  meshObject.transform().SetLocalPosition({0.0f, kWoundLift, 0.0f});
  auto& renderer = meshObject.AddComponent<engine::SkinnedMeshRenderer>();
  renderer.SetSharedMesh(BuildWoundMesh(d, skin));
  auto& collider = meshObject.AddComponent<engine::MeshCollider>();
  collider.SetSharedMesh(renderer.BakeMesh());

  wound.topReferencePoint = &top;
  wound.bottomReferencePoint = &bottom;
  wound.joints = &joints;
  wound.woundMesh = &renderer;
  wound.meshCollider = &collider;
  wound.blendShapeOpenedOffset = d.openedOffset;
  wound.blendShapeClosedOffset = d.closedOffset;
  wound.isOpenStart = d.isOpenStart;
  wound.blendShapesMaxWeights.assign(static_cast<size_t>(fragments + 1), d.maxWeight);
  return wound;
}

} // namespace content
