// Blend-shape bakes of a wound-sized mesh: a strip of 100 x 20 = 2,000 vertices (3,762
// triangles) with 12 fragment blend shapes (each opening its twelfth of the strip, fading into
// the neighbours) and one general blend shape moving every vertex, all 13 weights non-zero.
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

// Counting replacements of the global allocation functions. GCC pairs the inlined free() with
// the new-expressions it replaces and warns; the pairing is right by construction here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

namespace
{
using engine::Vec3;

constexpr int kRows = 100, kColumns = 20, kFragments = 12;

std::shared_ptr<engine::Mesh> WoundStrip()
{
  std::vector<Vec3> v, n(kRows * kColumns, Vec3(0, 1, 0));
  std::vector<engine::Vec2> uv;
  std::vector<uint32_t> t;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
    {
      const float x = (c - (kColumns - 1) * 0.5f) * 0.005f; // 10 cm long, 1 cm wide
      v.push_back({x, 0, r * 0.001f});
      uv.push_back({c / float(kColumns - 1), r / float(kRows - 1)});
    }
  for (int r = 0; r + 1 < kRows; ++r)
    for (int c = 0; c + 1 < kColumns; ++c)
    {
      const uint32_t a = r * kColumns + c, b = a + 1, d = a + kColumns, e = d + 1;
      t.insert(t.end(), {a, d, b, b, d, e});
    }
  auto mesh = std::make_shared<engine::Mesh>("wound");
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetUVs(uv);
  mesh->SetTriangles(t);

  // Fragment f opens rows around its centre: the edges move apart and the middle sinks.
  for (int f = 0; f < kFragments; ++f)
  {
    std::vector<Vec3> dv(v.size(), Vec3(0.0f)), dn(v.size(), Vec3(0.0f));
    const float centre = (f + 0.5f) * kRows / kFragments;
    const float reach = 1.5f * kRows / kFragments;
    for (int r = 0; r < kRows; ++r)
    {
      const float fall = 1.0f - std::abs(r - centre) / reach;
      if (fall <= 0.0f)
        continue;
      for (int c = 0; c < kColumns; ++c)
      {
        const float side = (c - (kColumns - 1) * 0.5f) / ((kColumns - 1) * 0.5f);
        const size_t i = static_cast<size_t>(r * kColumns + c);
        dv[i] = Vec3(side * 0.003f, -(1.0f - std::abs(side)) * 0.002f, 0) * fall;
        dn[i] = Vec3(-side * 0.3f, 0, 0) * fall;
      }
    }
    mesh->AddBlendShape("fragment" + std::to_string(f), dv, dn);
  }
  std::vector<Vec3> general(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    general[i] = Vec3(v[i].x * 0.4f, -0.001f, 0);
  mesh->AddBlendShape("general", general);
  return mesh;
}

struct Fixture
{
  Fixture()
  {
    auto& o = scene.CreateObject("wound");
    skin = &o.AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMesh(WoundStrip());
    collider = &o.AddComponent<engine::MeshCollider>();
    scene.AwakePending();
    for (int i = 0; i <= kFragments; ++i)
      skin->SetBlendShapeWeight(i, 10.0f + 6.0f * i);
  }
  engine::Scene scene;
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
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/bake"] = static_cast<double>(allocations) / state.iterations();
  state.counters["vertices"] = static_cast<double>(Shared().skin->sharedMesh()->vertexCount());
  state.counters["shapes"] = Shared().skin->blendShapeCount();
}

// Baking into a mesh of the right size, as a renderer redraws or a collider refreshes.
void BM_BakeIntoExistingMesh(benchmark::State& state)
{
  Fixture& f = Shared();
  engine::Mesh target;
  f.skin->BakeMesh(target);
  float w = 0.0f;
  const long before = g_allocations.load();
  for (auto _ : state)
  {
    f.skin->SetBlendShapeWeight(0, w); // the weights change between bakes, as in play
    w = w >= 100.0f ? 0.0f : w + 1.0f;
    f.skin->BakeMesh(target);
    benchmark::DoNotOptimize(target.vertices().data());
  }
  Counters(state, g_allocations.load() - before);
}
BENCHMARK(BM_BakeIntoExistingMesh);

// Baking into a fresh mesh every time.
void BM_BakeIntoNewMesh(benchmark::State& state)
{
  Fixture& f = Shared();
  const long before = g_allocations.load();
  for (auto _ : state)
  {
    auto baked = f.skin->BakeMesh();
    benchmark::DoNotOptimize(baked.get());
  }
  Counters(state, g_allocations.load() - before);
}
BENCHMARK(BM_BakeIntoNewMesh);

// The exact-hit refresh of a wound (once per released staple): bake into a new mesh, hand it to
// the mesh collider and bring its hierarchy up to date (a refit: same triangles).
void BM_BakeAndRefreshCollider(benchmark::State& state)
{
  Fixture& f = Shared();
  f.collider->SetSharedMesh(f.skin->BakeMesh());
  f.collider->RebuildIfChanged();
  const int builds = f.collider->buildCount();
  float w = 0.0f;
  for (auto _ : state)
  {
    f.skin->SetBlendShapeWeight(3, w);
    w = w >= 100.0f ? 0.0f : w + 1.0f;
    f.collider->SetSharedMesh(f.skin->BakeMesh());
    f.collider->RebuildIfChanged();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["builds"] = f.collider->buildCount() - builds;
}
BENCHMARK(BM_BakeAndRefreshCollider)->Unit(benchmark::kMicrosecond);

// The same with a full build of the hierarchy every time (a mesh of other triangles).
void BM_BakeAndBuildCollider(benchmark::State& state)
{
  Fixture& f = Shared();
  engine::TriangleBvh bvh;
  engine::Mesh baked;
  for (auto _ : state)
  {
    f.skin->BakeMesh(baked);
    bvh.Build(baked.vertices(), baked.triangles());
    benchmark::DoNotOptimize(bvh);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BakeAndBuildCollider)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
