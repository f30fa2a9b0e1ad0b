// Ray casts against a mesh collider of about 10,000 triangles, on two meshes: a lumpy closed ball
// hit by random rays of which about half hit (a heavy mesh for the tree), and a flat patch of an
// even grid seen from above, as the skin around a wound is (a cheap mesh, on which the scene
// query's own fixed cost shows). Reports rays per second and heap allocations per ray. The scene
// query runs once with the mesh alone and once with 40 small boxes and spheres around it that the
// rays miss, as the patient's body parts sit around the wound; the hierarchy alone, in the mesh's
// space, is the yardstick measured in the same program.
// The body cases cast the stages' rays (down onto the skin of the lying patient) against the
// smooth body's mesh collider and, in the same run, against the primitive colliders the body
// was made of before; their ratio is what the smooth skin costs a stage's ray cast.
#include "bench/AllocationCounter.h"
#include "bench/PrimitiveBodyColliders.h"
#include "content/BodyLayout.h"
#include "content/ContentLoader.h"
#include "content/PatientBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriangleBvh.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using engine::Vec3;

constexpr float kRadius = 1.0f;

// A UV sphere of 100 segments and 51 bands (10,000 triangles) with a bumpy radius.
std::shared_ptr<engine::Mesh> LumpyBall()
{
  constexpr int kSegments = 100, kBands = 51;
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  v.push_back({0, kRadius, 0});
  for (int b = 1; b < kBands; ++b)
  {
    const float theta = engine::math::kPi * b / kBands;
    for (int s = 0; s < kSegments; ++s)
    {
      const float phi = 2.0f * engine::math::kPi * s / kSegments;
      const float r = kRadius * (1.0f + 0.08f * std::sin(7 * theta) * std::cos(5 * phi));
      v.push_back({r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                   r * std::sin(theta) * std::sin(phi)});
    }
  }
  v.push_back({0, -kRadius, 0});
  const uint32_t south = static_cast<uint32_t>(v.size() - 1);
  auto ring = [](int b, int s)
  { return static_cast<uint32_t>(1 + (b - 1) * kSegments + s % kSegments); };
  for (int s = 0; s < kSegments; ++s)
    t.insert(t.end(), {0u, ring(1, s + 1), ring(1, s)});
  for (int b = 1; b < kBands - 1; ++b)
    for (int s = 0; s < kSegments; ++s)
      t.insert(t.end(), {ring(b, s), ring(b, s + 1), ring(b + 1, s), ring(b, s + 1),
                         ring(b + 1, s + 1), ring(b + 1, s)});
  for (int s = 0; s < kSegments; ++s)
    t.insert(t.end(), {south, ring(kBands - 1, s), ring(kBands - 1, s + 1)});
  auto mesh = std::make_shared<engine::Mesh>("lumpy ball");
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  return mesh;
}

// Rays from a sphere of radius 4 aimed at a random point of a disc of radius sqrt(2) across
// the ball's centre, so about half of them hit.
std::vector<engine::Ray> RandomRays(size_t count)
{
  engine::Random random(42);
  std::vector<engine::Ray> rays;
  rays.reserve(count);
  while (rays.size() < count)
  {
    const Vec3 u(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    if (glm::dot(u, u) > 1.0f || glm::dot(u, u) < 1e-4f)
      continue;
    const Vec3 origin = glm::normalize(u) * 4.0f;
    const Vec3 forward = -glm::normalize(origin);
    const Vec3 side = glm::normalize(
        glm::cross(forward, std::abs(forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 up = glm::cross(side, forward);
    const float a = random.Range(0.0f, 2.0f * engine::math::kPi);
    const float r = std::sqrt(random.Value()) * std::sqrt(2.0f) * kRadius;
    const Vec3 target = side * (r * std::cos(a)) + up * (r * std::sin(a));
    rays.emplace_back(origin, target - origin);
  }
  return rays;
}

// A flat square patch of 2 x 2 units in the xz plane, facing up: an even grid of 71 x 71 quads
// (10,082 triangles) with uvs, as a painted skin patch has.
std::shared_ptr<engine::Mesh> FlatPatch()
{
  constexpr int kQuads = 71;
  std::vector<Vec3> v;
  std::vector<engine::Vec2> uv;
  std::vector<uint32_t> t;
  for (int z = 0; z <= kQuads; ++z)
    for (int x = 0; x <= kQuads; ++x)
    {
      const engine::Vec2 at(static_cast<float>(x) / kQuads, static_cast<float>(z) / kQuads);
      v.emplace_back(2.0f * at.x - 1.0f, 0.0f, 2.0f * at.y - 1.0f);
      uv.push_back(at);
    }
  const auto corner = [](int x, int z) { return static_cast<uint32_t>(z * (kQuads + 1) + x); };
  // Clockwise seen from above (+y), so the faces look up.
  for (int z = 0; z < kQuads; ++z)
    for (int x = 0; x < kQuads; ++x)
      t.insert(t.end(), {corner(x, z), corner(x, z + 1), corner(x + 1, z), corner(x + 1, z),
                         corner(x, z + 1), corner(x + 1, z + 1)});
  auto mesh = std::make_shared<engine::Mesh>("flat patch");
  mesh->SetVertices(v);
  mesh->SetUVs(uv);
  mesh->SetTriangles(t);
  return mesh;
}

// Rays from above the patch (origins over its middle at heights 1 to 2) down to random points of
// a square a little larger than it, so most of them hit.
std::vector<engine::Ray> RaysFromAbove(size_t count)
{
  engine::Random random(7);
  std::vector<engine::Ray> rays;
  rays.reserve(count);
  while (rays.size() < count)
  {
    const Vec3 origin(random.Range(-0.5f, 0.5f), random.Range(1.0f, 2.0f),
                      random.Range(-0.5f, 0.5f));
    const Vec3 target(random.Range(-1.2f, 1.2f), 0.0f, random.Range(-1.2f, 1.2f));
    rays.emplace_back(origin, target - origin);
  }
  return rays;
}

enum class Shape
{
  Ball,
  Patch
};

struct Fixture
{
  // 8192 rays on the ball (as before); 131,072 on the patch, so that the rays' targets do not
  // stay in the cache.
  Fixture(Shape shape, bool crowded)
      : rays(shape == Shape::Ball ? RandomRays(8192) : RaysFromAbove(131072))
  {
    mesh = shape == Shape::Ball ? LumpyBall() : FlatPatch();
    auto& o = scene.CreateObject("mesh");
    o.transform().SetPosition({0, 0, 0});
    collider = &o.AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(mesh);
    // Beyond the rays' reach. Around the ball (the rays start 4 from its centre and end within
    // 100 of there, going through its middle disc): a shell of radius 120. Around the patch (the
    // rays cross the level of the ring within 2 of the centre): a ring of radius 3 level with it.
    const float ring = shape == Shape::Ball ? 120.0f : 3.0f;
    const float rise = shape == Shape::Ball ? 0.3f : 0.0f;
    for (int i = 0; crowded && i < 40; ++i)
    {
      const float a = 2.0f * engine::math::kPi * static_cast<float>(i) / 40.0f;
      auto& part = scene.CreateObject("part");
      part.transform().SetPosition(Vec3(std::cos(a), rise * (i % 3 - 1), std::sin(a)) * ring);
      if (i % 2 == 0)
        part.AddComponent<engine::BoxCollider>();
      else
        part.AddComponent<engine::SphereCollider>();
    }
    scene.AwakePending();
    collider->RebuildIfChanged();
  }
  engine::Scene scene;
  std::shared_ptr<engine::Mesh> mesh;
  engine::MeshCollider* collider = nullptr;
  std::vector<engine::Ray> rays;
};

template <Shape shape, bool crowded> Fixture& Get()
{
  static Fixture fixture(shape, crowded);
  return fixture;
}

Fixture& Shared()
{
  return Get<Shape::Ball, false>();
}

Fixture& Crowded()
{
  return Get<Shape::Ball, true>();
}

void ReportHits(benchmark::State& state, long hits)
{
  state.SetItemsProcessed(state.iterations());
  state.counters["hit%"] =
      100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void Report(benchmark::State& state, const Fixture& f, long hits, long allocations)
{
  ReportHits(state, hits);
  state.counters["allocs/ray"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["triangles"] = static_cast<double>(f.mesh->triangleCount());
}

// The engine's ray cast as game code calls it (layer mask, collider checks, world to local), one
// ray per iteration in turn; the number of hits.
long CastInTurn(benchmark::State& state, const engine::Physics& physics,
                const std::vector<engine::Ray>& rays, float maxDistance)
{
  engine::RaycastHit hit;
  size_t i = 0;
  long hits = 0;
  for (auto _ : state)
  {
    hits += physics.Raycast(rays[i], hit, maxDistance, engine::LayerMask::Everything());
    benchmark::DoNotOptimize(hit);
    i = (i + 1) & (rays.size() - 1);
  }
  return hits;
}

void PhysicsRaycast(benchmark::State& state, Fixture& f)
{
  engine::Physics& physics = f.scene.System<engine::Physics>();
  const long before = bench::Allocations();
  const long hits = CastInTurn(state, physics, f.rays, 100.0f);
  Report(state, f, hits, bench::Allocations() - before);
  state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}

void BM_PhysicsRaycast(benchmark::State& state)
{
  PhysicsRaycast(state, Shared());
}
BENCHMARK(BM_PhysicsRaycast);

void BM_PhysicsRaycastAmong40Colliders(benchmark::State& state)
{
  PhysicsRaycast(state, Crowded());
}
BENCHMARK(BM_PhysicsRaycastAmong40Colliders);

// The hierarchy alone, in the mesh's space (the mesh sits at the origin unturned and unscaled).
void BvhIntersect(benchmark::State& state, Fixture& f)
{
  const engine::TriangleBvh& bvh = f.collider->bvh();
  engine::TriangleBvh::Hit hit;
  size_t i = 0;
  long hits = 0;
  const long before = bench::Allocations();
  for (auto _ : state)
  {
    const engine::Ray& r = f.rays[i];
    hits += bvh.Intersect(r.origin, r.direction, 100.0f, false, hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) & (f.rays.size() - 1);
  }
  Report(state, f, hits, bench::Allocations() - before);
  state.counters["packets"] = static_cast<double>(bvh.packetCount());
  state.counters["nodes"] = static_cast<double>(bvh.nodeCount());
  state.counters["depth"] = bvh.depth();
}

void BM_BvhIntersect(benchmark::State& state)
{
  BvhIntersect(state, Shared());
}
BENCHMARK(BM_BvhIntersect);

void BM_PatchBvhIntersect(benchmark::State& state)
{
  BvhIntersect(state, Get<Shape::Patch, false>());
}
BENCHMARK(BM_PatchBvhIntersect);

void BM_PatchPhysicsRaycast(benchmark::State& state)
{
  PhysicsRaycast(state, Get<Shape::Patch, false>());
}
BENCHMARK(BM_PatchPhysicsRaycast);

void BM_PatchPhysicsRaycastAmong40Colliders(benchmark::State& state)
{
  PhysicsRaycast(state, Get<Shape::Patch, true>());
}
BENCHMARK(BM_PatchPhysicsRaycastAmong40Colliders);

// A collider of the patch's ring switched off and on again before each cast: the broad phase is
// built anew (the ring grouped with its neighbours) and one ray cast through it.
void BM_PatchPhysicsRebuildAmong40Colliders(benchmark::State& state)
{
  Fixture& f = Get<Shape::Patch, true>();
  engine::Physics& physics = f.scene.System<engine::Physics>();
  engine::Collider* part = f.scene.Find("part")->GetComponent<engine::Collider>();
  engine::RaycastHit hit;
  size_t i = 0;
  for (auto _ : state)
  {
    part->SetEnabled(false);
    part->SetEnabled(true);
    benchmark::DoNotOptimize(physics.Raycast(f.rays[i], hit, 100.0f));
    i = (i + 1) & (f.rays.size() - 1);
  }
  state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}
BENCHMARK(BM_PatchPhysicsRebuildAmong40Colliders)->Unit(benchmark::kMicrosecond);

// Building the hierarchy over the 10,000 triangles.
void BM_BvhBuild(benchmark::State& state)
{
  Fixture& f = Shared();
  engine::TriangleBvh bvh;
  for (auto _ : state)
  {
    bvh.Build(f.mesh->vertices(), f.mesh->triangles());
    benchmark::DoNotOptimize(bvh);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BvhBuild)->Unit(benchmark::kMicrosecond);

// The shipped male patient standing in its own space, and rays as the stages cast them: from
// in front of the body straight at it (the lying patient's "down"), at random points of the
// box around it, so most of them hit the skin.
struct BodyFixture
{
  explicit BodyFixture(bool smooth)
  {
    const content::Content c = content::LoadContent(content::DefaultContentDir());
    const content::BodyLayout layout =
        content::ComputeBodyLayout(c.patient.Model(Gender::Male).body);
    engine::Object& root = scene.CreateObject("Patient");
    if (smooth)
    {
      assets = content::MakePatientAssets(c.patient);
      content::PatientModelOptions options;
      options.colliderLayer = 0;
      content::BuildPatientModel(scene, &root, c.patient, Gender::Male, *assets, options);
    }
    else
      bench::BuildPrimitiveBodyColliders(scene, root, layout);
    scene.AwakePending();
    engine::Random random(7);
    rays.reserve(8192);
    const float half = layout.chest.size.x * 0.5f + 0.1f;
    while (rays.size() < 8192)
    {
      const Vec3 target(random.Range(-half, half), random.Range(0.0f, layout.height),
                        random.Range(-0.05f, 0.05f));
      rays.emplace_back(target + Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, -1.0f));
    }
    engine::RaycastHit hit;
    scene.System<engine::Physics>().Raycast(rays.front(), hit, 2.0f);
  }
  engine::Scene scene;
  std::shared_ptr<content::PatientAssets> assets;
  std::vector<engine::Ray> rays;
};

void BodyRaycast(benchmark::State& state, bool smooth)
{
  static BodyFixture primitive(false);
  static BodyFixture skin(true);
  BodyFixture& f = smooth ? skin : primitive;
  engine::Physics& physics = f.scene.System<engine::Physics>();
  ReportHits(state, CastInTurn(state, physics, f.rays, 2.0f));
  state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}

// Today's body against the body it replaced, side by side.
void BM_BodyRaycastPrimitiveColliders(benchmark::State& state)
{
  BodyRaycast(state, false);
}
BENCHMARK(BM_BodyRaycastPrimitiveColliders);

void BM_BodyRaycastSmoothSkin(benchmark::State& state)
{
  BodyRaycast(state, true);
}
BENCHMARK(BM_BodyRaycastSmoothSkin);

// Polygonising the shipped male body once (what the patient's build does at start-up).
void BM_BodyBake(benchmark::State& state)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  size_t triangles = 0, bodyTriangles = 0;
  for (auto _ : state)
  {
    engine::Scene scene;
    auto assets = content::MakePatientAssets(c.patient);
    content::PatientModelOptions options;
    content::BuildPatientModel(scene, nullptr, c.patient, Gender::Male, *assets, options);
    triangles = 0;
    for (const auto& [key, mesh] : assets->meshes)
      triangles += mesh->triangleCount();
    bodyTriangles = assets->meshes.begin()->second->triangleCount();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["bodyTriangles"] = static_cast<double>(bodyTriangles);
}
BENCHMARK(BM_BodyBake)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
