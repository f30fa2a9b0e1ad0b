// Blend-shape bakes of the wound mesh as the game builds it: the largest wound of the shipped
// level catalogue (content/data/levels), made by the content's wound builder, with every
// fragment and the general blend shape at a non-zero weight. Reports bakes per second, heap
// allocations per bake and the mesh's size; the last two cases are the stapling stage's exact-hit
// refresh (Wound::UpdateMeshColliderWithBlendShapeWeights, once per released staple).
#include "bench/AllocationCounter.h"
#include "content/ContentLoader.h"
#include "content/WoundBuilder.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The catalogue's wound with the most vertices (ties: the first in file order).
content::WoundDefinition LargestShippedWound(std::string& level)
{
  const content::Content shipped = content::LoadContent(content::DefaultContentDir());
  if (!shipped.ok())
  {
    for (const auto& e : shipped.errors)
      std::fprintf(stderr, "bench_blendshape: content: %s\n", e.ToString().c_str());
    std::exit(1);
  }
  content::WoundDefinition largest;
  size_t most = 0;
  for (const auto& definition : shipped.levels)
    for (const auto& gameplay : definition.levelTemplate.gameplays)
      if (gameplay.wound)
      {
        const size_t vertices = content::BuildWoundMesh(*gameplay.wound)->vertexCount();
        if (vertices > most)
        {
          most = vertices;
          largest = *gameplay.wound;
          level = definition.file;
        }
      }
  if (most == 0)
  {
    std::fprintf(stderr, "bench_blendshape: the shipped levels have no wound\n");
    std::exit(1);
  }
  return largest;
}

struct Fixture
{
  Fixture()
  {
    const content::WoundDefinition wound = LargestShippedWound(level);
    auto& o = scene.CreateObject("wound");
    skin = &o.AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMesh(content::BuildWoundMesh(wound));
    collider = &o.AddComponent<engine::MeshCollider>();
    scene.AwakePending();
    // Half-open fragments, the general shape a little open: every shape moves vertices.
    for (int i = 0; i < skin->blendShapeCount(); ++i)
      skin->SetBlendShapeWeight(i, 20.0f + 60.0f * static_cast<float>(i) /
                                               static_cast<float>(skin->blendShapeCount()));
  }
  engine::Scene scene;
  std::string level;
  engine::SkinnedMeshRenderer* skin = nullptr;
  engine::MeshCollider* collider = nullptr;
};

Fixture& Shared()
{
  static Fixture fixture;
  return fixture;
}

void Counters(benchmark::State& state, long allocations)
{
  const engine::Mesh& mesh = *Shared().skin->sharedMesh();
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/bake"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["vertices"] = static_cast<double>(mesh.vertexCount());
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
  state.counters["shapes"] = Shared().skin->blendShapeCount();
  state.SetLabel(Shared().level);
}

// Baking into a mesh of the right size, as a renderer redraws or the wound refreshes its
// collider: the weights change between bakes, as in play.
void BM_BakeIntoExistingMesh(benchmark::State& state)
{
  Fixture& f = Shared();
  engine::Mesh target;
  f.skin->BakeMesh(target);
  float w = 0.0f;
  const long before = bench::Allocations();
  for (auto _ : state)
  {
    f.skin->SetBlendShapeWeight(0, w);
    w = w >= 100.0f ? 0.0f : w + 1.0f;
    f.skin->BakeMesh(target);
    benchmark::DoNotOptimize(target.vertices().data());
  }
  Counters(state, bench::Allocations() - before);
}
BENCHMARK(BM_BakeIntoExistingMesh);

// Baking into a fresh mesh every time.
void BM_BakeIntoNewMesh(benchmark::State& state)
{
  Fixture& f = Shared();
  const long before = bench::Allocations();
  for (auto _ : state)
  {
    auto baked = f.skin->BakeMesh();
    benchmark::DoNotOptimize(baked.get());
  }
  Counters(state, bench::Allocations() - before);
}
BENCHMARK(BM_BakeIntoNewMesh);

// The exact-hit refresh as the wound does it: bake into the collider's own mesh, then bring the
// hierarchy up to date (a refit: the triangles stay the same).
void BM_BakeAndRefitCollider(benchmark::State& state)
{
  Fixture& f = Shared();
  auto baked = std::make_shared<engine::Mesh>("baked");
  f.skin->BakeMesh(*baked);
  f.collider->SetSharedMesh(baked);
  f.collider->RebuildIfChanged();
  const int builds = f.collider->buildCount();
  float w = 0.0f;
  const long before = bench::Allocations();
  for (auto _ : state)
  {
    f.skin->SetBlendShapeWeight(1, w);
    w = w >= 100.0f ? 0.0f : w + 1.0f;
    f.skin->BakeMesh(*baked);
    f.collider->RebuildIfChanged();
  }
  Counters(state, bench::Allocations() - before);
  state.counters["builds"] = f.collider->buildCount() - builds;
}
BENCHMARK(BM_BakeAndRefitCollider);

// The same with a full build of the hierarchy every time.
void BM_BakeAndBuildCollider(benchmark::State& state)
{
  Fixture& f = Shared();
  engine::TriangleBvh bvh;
  engine::Mesh baked;
  const long before = bench::Allocations();
  for (auto _ : state)
  {
    f.skin->BakeMesh(baked);
    bvh.Build(baked.vertices(), baked.triangles());
    benchmark::DoNotOptimize(bvh);
  }
  Counters(state, bench::Allocations() - before);
}
BENCHMARK(BM_BakeAndBuildCollider);
} // namespace

BENCHMARK_MAIN();
