#include "content/PatientBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Character.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace content
{
namespace
{
using engine::Vec3;
namespace p = primitives;

// Garments stand this far off the skin (a little more than the grid's error, so no skin shows
// through a garment).
constexpr float kClothThickness = 0.011f;
// Grid cells of the polygonised body, garments and heads: the vertices lie on the solids, so
// the cell sets only how finely the curves are cut (and the triangles a frame draws).
constexpr float kBodyCell = 0.013f;
constexpr float kClothCell = 0.015f;
constexpr float kHeadCell = 0.009f;
constexpr int kSegments = 16;
// How far apart the body's solids blend into each other.
constexpr float kTorsoBlend = 0.04f;
constexpr float kShoulderBlend = 0.035f;
constexpr float kJointBlend = 0.02f;
constexpr float kTorsoRounding = 0.045f;

// Joins the shape kind and its sizes into a cache key: "capsule" with 0.05 and 0.4 gives
// "capsule:0.0500:0.4000". Sizes that agree to four decimals share a key and so a mesh, which also
// absorbs rounding noise between the right and left side.
std::string Key(const char* kind, std::initializer_list<float> values)
{
  std::string key = kind;
  char buffer[32];
  for (float v : values)
  {
    // The buffer is overwritten for each value and appended before the next; snprintf cuts an
    // overlong number short instead of writing past the end.
    std::snprintf(buffer, sizeof buffer, ":%.4f", static_cast<double>(v));
    key += buffer;
  }
  return key;
}

float BoxDistance(const Vec3& q, const BodyLayout::Box& box, float grow)
{
  return p::RoundBoxDistance(q, box.centre, box.size * 0.5f + Vec3(grow), kTorsoRounding + grow);
}
// The box reaching `up` higher and `down` lower: the belly and the hips reach into their
// neighbours by their rounding, so the front stays flat across the joins (no groove where
// the rounded edges would meet).
BodyLayout::Box Reaching(const BodyLayout::Box& box, float up, float down)
{
  return {box.centre + Vec3(0.0f, (up - down) * 0.5f, 0.0f),
          box.size + Vec3(0.0f, up + down, 0.0f)};
}
BodyLayout::Box BellyOf(const BodyLayout& l)
{
  return Reaching(l.belly, kTorsoRounding, kTorsoRounding);
}
BodyLayout::Box HipsOf(const BodyLayout& l)
{
  return Reaching(l.hips, kTorsoRounding, 0.0f);
}

float SegmentDistance(const Vec3& q, const BodyLayout::Segment& s, float grow)
{
  return p::CapsuleDistance(q, s.a, s.b, s.radius + grow);
}
// A segment cut off at `share` of its length from its root (the end of a sleeve or a leg).
float CutSegmentDistance(const Vec3& q, const BodyLayout::Segment& s, float grow, float share)
{
  const Vec3 axis = engine::math::Normalized(s.b - s.a);
  const Vec3 cut = engine::math::Lerp(s.a, s.b, share);
  return std::max(SegmentDistance(q, s, grow), glm::dot(q - cut, axis));
}

// A hand as a mitten: a palm, the closed fingers and a thumb, palm forward.
float HandDistance(const BodyLayout& l, int side, const Vec3& q)
{
  const float s = side == 0 ? 1.0f : -1.0f;
  const float r = l.handRadius;
  const Vec3 c = l.hand[side];
  float d = p::EllipsoidDistance(q, c + Vec3(0.0f, 0.25f * r, 0.0f), Vec3(0.8f, 0.85f, 0.42f) * r);
  d = p::SmoothUnion(
      d,
      p::EllipsoidDistance(q, c + Vec3(0.0f, -0.75f * r, 0.03f * r), Vec3(0.72f, 0.8f, 0.34f) * r),
      0.012f);
  d = p::SmoothUnion(d,
                     p::CapsuleDistance(q, c + Vec3(s * 0.55f * r, 0.35f * r, 0.1f * r),
                                        c + Vec3(s * 0.95f * r, -0.45f * r, 0.3f * r), 0.22f * r),
                     0.01f);
  return d;
}

// A foot: the rounded sole block with a heel and a softer toe.
float FootDistance(const BodyLayout& l, int side, const Vec3& q)
{
  const BodyLayout::Box& f = l.foot[side];
  const Vec3 half = f.size * 0.5f;
  float d = p::RoundBoxDistance(q, f.centre, half, std::min(half.x, half.y) * 0.8f);
  d = p::SmoothUnion(d,
                     p::EllipsoidDistance(q, f.centre + Vec3(0.0f, half.y * 0.2f, -half.z * 0.55f),
                                          Vec3(half.x * 0.95f, half.y * 1.1f, half.z * 0.5f)),
                     0.02f);
  return d;
}

// The skin of the body below the head as one blended solid. Limbs stay exact capsules and the
// torso's fronts stay flat away from the joints, where wounds are placed (see SkinPointOf).
float BodyDistance(const BodyLayout& l, const Vec3& q)
{
  float d = BoxDistance(q, l.chest, 0.0f);
  d = p::SmoothUnion(d, BoxDistance(q, BellyOf(l), 0.0f), kTorsoBlend);
  // The hips' front is the belly's: a smooth union would swell it where the two overlap.
  d = std::min(d, BoxDistance(q, HipsOf(l), 0.0f));
  d = p::SmoothUnion(d, SegmentDistance(q, l.neck, 0.0f), kTorsoBlend);
  // A limb farther than its blend beyond the skin found so far cannot change it: each limb is
  // skipped when a capsule round all of it is (most samples lie near one limb only).
  for (int side = 0; side < 2; ++side)
  {
    const float armReach = l.upperArm[side].radius + 1.6f * l.handRadius;
    if (p::CapsuleDistance(q, l.upperArm[side].a, l.hand[side], armReach) < d + kShoulderBlend)
    {
      d = p::SmoothUnion(d, SegmentDistance(q, l.upperArm[side], 0.0f), kShoulderBlend);
      d = p::SmoothUnion(d, SegmentDistance(q, l.forearm[side], 0.0f), kJointBlend);
      d = p::SmoothUnion(d, HandDistance(l, side, q), kJointBlend);
    }
    const BodyLayout::Box& foot = l.foot[side];
    const float legReach = std::max(l.thigh[side].radius, glm::length(foot.size) * 0.5f) + 0.01f;
    if (p::CapsuleDistance(q, l.thigh[side].a, foot.centre, legReach) < d + kShoulderBlend)
    {
      d = p::SmoothUnion(d, SegmentDistance(q, l.thigh[side], 0.0f), kShoulderBlend);
      d = p::SmoothUnion(d, SegmentDistance(q, l.shin[side], 0.0f), kJointBlend);
      d = p::SmoothUnion(d, FootDistance(l, side, q), kJointBlend);
    }
  }
  return d;
}

// A shirt: the chest and the belly, grown, with its sleeves.
float ShirtDistance(const BodyLayout& l, Sleeves sleeves, const Vec3& q)
{
  const float t = kClothThickness;
  float d = p::SmoothUnion(BoxDistance(q, l.chest, t),
                           BoxDistance(q, Reaching(l.belly, kTorsoRounding, 0.0f), t), kTorsoBlend);
  // The belly's bottom edge is the shirt's hem.
  d = std::max(d, l.belly.centre.y - l.belly.size.y * 0.5f - q.y);
  for (int side = 0; side < 2 && sleeves != Sleeves::None; ++side)
  {
    const float share = sleeves == Sleeves::Short ? kShortSleeveShare : 1.0f;
    d = p::SmoothUnion(d, CutSegmentDistance(q, l.upperArm[side], t, share), kShoulderBlend);
    if (sleeves == Sleeves::Long)
      d = p::SmoothUnion(d, CutSegmentDistance(q, l.forearm[side], t, 0.92f), kJointBlend);
  }
  return d;
}

// Pants: the hips, grown, with their legs.
float PantsDistance(const BodyLayout& l, LegLength length, const Vec3& q)
{
  const float t = kClothThickness;
  float d = BoxDistance(q, l.hips, t);
  d = std::max(d, q.y - (l.hips.centre.y + l.hips.size.y * 0.5f));
  for (int side = 0; side < 2; ++side)
  {
    const float share = length == LegLength::Short ? kShortPantsShare : 1.0f;
    d = p::SmoothUnion(d, CutSegmentDistance(q, l.thigh[side], t, share), kShoulderBlend);
    if (length == LegLength::Long)
      d = p::SmoothUnion(d, CutSegmentDistance(q, l.shin[side], t, 0.95f), kJointBlend);
  }
  return d;
}

// A head with a skull, a jaw, a nose and ears, in the head's `scale`.
float HeadDistance(const BodyLayout& l, const Vec3& scale, const Vec3& q)
{
  const float r = l.headRadius;
  const Vec3 x = (q - l.headCentre) / scale;
  float d = p::EllipsoidDistance(x, Vec3(0.0f, 0.1f * r, -0.04f * r), Vec3(0.9f, 1.0f, 0.98f) * r);
  d = p::SmoothUnion(
      d, p::EllipsoidDistance(x, Vec3(0.0f, -0.45f * r, 0.12f * r), Vec3(0.66f, 0.62f, 0.78f) * r),
      0.3f * r);
  d = p::SmoothUnion(d,
                     p::CapsuleDistance(x, Vec3(0.0f, 0.1f * r, 0.86f * r),
                                        Vec3(0.0f, -0.2f * r, 1.04f * r), 0.1f * r),
                     0.08f * r);
  for (float s : {1.0f, -1.0f})
    d = p::SmoothUnion(d,
                       p::EllipsoidDistance(x, Vec3(s * 0.88f * r, -0.05f * r, -0.05f * r),
                                            Vec3(0.12f, 0.26f, 0.17f) * r),
                       0.06f * r);
  return d * std::min(scale.x, std::min(scale.y, scale.z));
}

// The front of a solid at (x, y): the largest z where `field` crosses zero on [zFrom, zTo].
float FrontOf(const p::Field& field, float x, float y, float zFrom, float zTo)
{
  float inside = zFrom, outside = zTo;
  for (int i = 0; i < 32; ++i)
  {
    const float mid = (inside + outside) * 0.5f;
    (field(Vec3(x, y, mid)) < 0.0f ? inside : outside) = mid;
  }
  return inside;
}

struct GridBox
{
  Vec3 min;
  Vec3 max;
};

// The box around the standing body below the head, padded by a few cells.
GridBox BodyBox(const BodyLayout& l)
{
  Vec3 lo(1e9f), hi(-1e9f);
  const auto grow = [&](const Vec3& c, float r)
  {
    lo = glm::min(lo, c - Vec3(r));
    hi = glm::max(hi, c + Vec3(r));
  };
  for (const BodyLayout::Box* b : {&l.chest, &l.belly, &l.hips, &l.foot[0], &l.foot[1]})
    grow(b->centre, glm::length(b->size) * 0.5f);
  for (const BodyLayout::Segment* s :
       {&l.neck, &l.upperArm[0], &l.upperArm[1], &l.forearm[0], &l.forearm[1], &l.thigh[0],
        &l.thigh[1], &l.shin[0], &l.shin[1]})
  {
    grow(s->a, s->radius);
    grow(s->b, s->radius);
  }
  for (int side = 0; side < 2; ++side)
    grow(l.hand[side], l.handRadius * 1.6f);
  const Vec3 pad(kBodyCell * 3.0f + kClothThickness);
  return {lo - pad, hi + pad};
}

std::string BodyKey(const char* kind, const BodyDefinition& b)
{
  return Key(kind, {b.height, b.shoulderWidth, b.hipWidth, b.torsoDepth, b.armRadius, b.legRadius,
                    b.headRadius});
}

// A polygonised surface of a model: the key its mesh is shared under, and how to make it on a
// number of threads (a pure function of the body's definition, so it gives the same bytes on
// whichever threads it runs). `large` marks the bodies, worth sharing out among threads.
struct SurfaceRecipe
{
  std::string key;
  std::function<p::MeshData(int threads)> make;
  bool large = false;
};

template <class Distance>
std::function<p::MeshData(int)> Polygonise(Distance distance, const GridBox& box, float cell)
{
  return [distance, box, cell](int threads)
  { return p::IsosurfaceData(distance, box.min, box.max, cell, threads); };
}

SurfaceRecipe BodySurface(const BodyDefinition& body, const BodyLayout& l)
{
  return {BodyKey("body", body),
          Polygonise([l](const Vec3& q) { return BodyDistance(l, q); }, BodyBox(l), kBodyCell),
          true};
}

SurfaceRecipe HeadSurface(const BodyDefinition& body, const BodyLayout& l, const Vec3& scale)
{
  const Vec3 reach = Vec3(1.3f * l.headRadius) * scale + Vec3(3.0f * kHeadCell);
  return {BodyKey("head", body) + Key(":scale", {scale.x, scale.y, scale.z}),
          Polygonise([l, scale](const Vec3& q) { return HeadDistance(l, scale, q); },
                     {l.headCentre - reach, l.headCentre + reach}, kHeadCell)};
}

SurfaceRecipe ShirtSurface(const BodyDefinition& body, const BodyLayout& l, Sleeves sleeves)
{
  GridBox box = BodyBox(l);
  box.min.y = l.belly.centre.y - l.belly.size.y * 0.5f - 3.0f * kBodyCell;
  return {BodyKey("shirt", body) + Key(":sleeves", {static_cast<float>(sleeves)}),
          Polygonise([l, sleeves](const Vec3& q) { return ShirtDistance(l, sleeves, q); }, box,
                     kClothCell)};
}

SurfaceRecipe PantsSurface(const BodyDefinition& body, const BodyLayout& l, LegLength length)
{
  GridBox box = BodyBox(l);
  box.max.y = l.hips.centre.y + l.hips.size.y * 0.5f + 3.0f * kBodyCell;
  return {BodyKey("pants", body) + Key(":length", {static_cast<float>(length)}),
          Polygonise([l, length](const Vec3& q) { return PantsDistance(l, length, q); }, box,
                     kClothCell)};
}

// Every polygonised surface a model of `gender` can show, in the order its build asks for them.
std::vector<SurfaceRecipe> SurfacesOf(const PatientDefinition& patient, Gender gender)
{
  const ModelDefinition& model = patient.Model(gender);
  const BodyLayout l = ComputeBodyLayout(model.body);
  std::vector<SurfaceRecipe> out{BodySurface(model.body, l)};
  for (const HeadDefinition& head : model.heads)
    out.push_back(HeadSurface(model.body, l, head.scale));
  for (const ShirtDefinition& shirt : patient.shirts)
    out.push_back(ShirtSurface(model.body, l, shirt.sleeves));
  for (const PantsDefinition& pants : patient.pants)
    out.push_back(PantsSurface(model.body, l, pants.length));
  return out;
}
} // namespace

// Surfaces being made ahead: a list of jobs that worker threads take in order. A build that needs
// a surface no thread has begun makes it itself; one that a thread is making, it waits for.
struct PatientSurfaces
{
  struct Job
  {
    std::function<p::MeshData(int)> make;
    int threads = 1;
    std::promise<p::MeshData> promise;
    std::future<p::MeshData> result = promise.get_future();
    std::atomic<bool> claimed{false};

    void Run()
    {
      try
      {
        promise.set_value(make(threads));
      }
      catch (...)
      {
        promise.set_exception(std::current_exception());
      }
    }
  };
  std::map<std::string, std::unique_ptr<Job>> byKey;
  std::vector<Job*> order;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;

  ~PatientSurfaces()
  {
    stop = true;
    for (std::thread& t : threads)
      t.join();
  }

  // Makes the next surface no thread has begun; false when none is left.
  bool RunNext()
  {
    for (size_t i = next++; i < order.size() && !stop; i = next++)
      if (!order[i]->claimed.exchange(true))
      {
        order[i]->Run();
        return true;
      }
    return false;
  }
  void Work()
  {
    while (RunNext())
    {
    }
  }

  // The surface under `key` if it was prepared: made here when no thread has begun it; while a
  // worker makes it, this thread makes the ones after it (every surface is wanted soon).
  std::optional<p::MeshData> Take(const std::string& key)
  {
    const auto it = byKey.find(key);
    if (it == byKey.end() || !it->second->result.valid())
      return std::nullopt;
    Job& job = *it->second;
    if (!job.claimed.exchange(true))
      job.Run();
    while (job.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready && RunNext())
    {
    }
    return job.result.get();
  }
};

namespace
{
class PartMaker
{
public:
  PartMaker(engine::Scene& scene, PatientAssets& assets) : _scene(scene), _assets(assets) {}

  // A solid polygonised once per key and shared by every model that shows it.
  engine::MeshRenderer& Surface(engine::Object* parent, const std::string& name,
                                const SurfaceRecipe& recipe,
                                std::shared_ptr<engine::Material> material)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    auto mesh = Cached(recipe.key,
                       [&]
                       {
                         std::optional<p::MeshData> ready;
                         if (_assets.surfaces)
                           ready = _assets.surfaces->Take(recipe.key);
                         return p::MakeMesh(ready ? *ready : recipe.make(1), name);
                       });
    return Draw(o, std::move(mesh), std::move(material));
  }

  engine::MeshRenderer& Limb(engine::Object* parent, const std::string& name, const Vec3& a,
                             const Vec3& b, float radius,
                             std::shared_ptr<engine::Material> material)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    const Vec3 axis = b - a;
    const float height = glm::length(axis) + 2.0f * radius;
    o.transform().SetLocalPosition((a + b) * 0.5f);
    o.transform().SetLocalRotation(engine::math::FromToRotation(engine::math::kUp, axis));
    auto mesh = Cached(Key("capsule", {radius, height}),
                       [&] { return p::Capsule(radius, height, kSegments, 4, name); });
    return Draw(o, std::move(mesh), std::move(material));
  }

  engine::MeshRenderer& Ball(engine::Object* parent, const std::string& name, const Vec3& centre,
                             float radius, const Vec3& scale,
                             std::shared_ptr<engine::Material> material)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalScale(scale);
    auto mesh =
        Cached(Key("sphere", {radius}), [&] { return p::Sphere(radius, kSegments, 10, name); });
    return Draw(o, std::move(mesh), std::move(material));
  }

  engine::Scene& scene() { return _scene; }

private:
  // Indexing the map creates an empty slot for a new key, and `make` runs just when the slot is
  // empty. The slot is taken by reference so that the new mesh lands in the cache; a null result
  // would be tried again on the next request.
  template <class Make> std::shared_ptr<engine::Mesh> Cached(const std::string& key, Make make)
  {
    auto& slot = _assets.meshes[key];
    if (!slot)
      slot = make();
    return slot;
  }
  static engine::MeshRenderer& Draw(engine::Object& o, std::shared_ptr<engine::Mesh> mesh,
                                    std::shared_ptr<engine::Material> material)
  {
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
  }

  engine::Scene& _scene;
  PatientAssets& _assets;
};

void BuildHair(PartMaker& parts, engine::Object& head, const BodyLayout& layout,
               const HeadDefinition& definition, std::shared_ptr<engine::Material> material)
{
  const float r = layout.headRadius;
  const Vec3 centre = layout.headCentre;
  switch (definition.hairStyle)
  {
  case HairStyle::None:
    return;
  case HairStyle::Short:
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.12f * r, -0.12f * r), r,
               definition.scale * Vec3(1.02f, 1.04f, 1.02f), material);
    return;
  case HairStyle::Long:
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.12f * r, -0.13f * r), r,
               definition.scale * Vec3(1.05f, 1.05f, 1.04f), material);
    parts.Ball(&head, "HairBack", centre + Vec3(0.0f, -0.55f * r, -0.55f * r), r,
               definition.scale * Vec3(0.95f, 0.85f, 0.5f), material);
    return;
  case HairStyle::Bun:
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.12f * r, -0.12f * r), r,
               definition.scale * Vec3(1.02f, 1.04f, 1.02f), material);
    parts.Ball(&head, "Bun", centre + Vec3(0.0f, 0.75f * r, -0.8f * r), r * 0.42f, Vec3(1.0f),
               material);
    return;
  }
}
} // namespace

// Looks up without inserting, so an unknown name gives null and leaves the map unchanged.
std::shared_ptr<engine::Material> PatientAssets::Skin(const std::string& name) const
{
  const auto it = skins.find(name);
  return it == skins.end() ? nullptr : it->second;
}

PatientAssets::PatientAssets() = default;
PatientAssets::~PatientAssets() = default;

void PrepareSurfaces(const PatientDefinition& patient, PatientAssets& assets, Gender first)
{
  if (assets.surfaces)
    return;
  auto surfaces = std::make_unique<PatientSurfaces>();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The first gender's surfaces first (the first model built asks for them), then the other's.
  for (Gender gender : {first, first == Gender::Male ? Gender::Female : Gender::Male})
    for (SurfaceRecipe& recipe : SurfacesOf(patient, gender))
    {
      if (assets.meshes.count(recipe.key) || surfaces->byKey.count(recipe.key))
        continue;
      auto& job = surfaces->byKey[recipe.key];
      job = std::make_unique<PatientSurfaces::Job>();
      job->make = std::move(recipe.make);
      // The body is what the first build waits for: shared out, it is ready sooner.
      job->threads = recipe.large ? static_cast<int>(std::min(cores, 4u)) : 1;
      surfaces->order.push_back(job.get());
    }
  // The thread that builds the scene makes what it needs itself when no worker has begun it, so
  // one core fewer than there are works ahead.
  const size_t workers = std::min<size_t>(std::min(cores - 1u, 6u), surfaces->order.size());
  PatientSurfaces& list = *surfaces;
  try
  {
    for (size_t i = 0; i < workers; ++i)
      list.threads.emplace_back([&list] { list.Work(); });
  }
  catch (const std::system_error&)
  {
    // No more threads to be had: the builds make what no thread takes.
  }
  assets.surfaces = std::move(surfaces);
}

std::shared_ptr<engine::AnimatorController>
MakePatientAnimatorController(const PatientAnimationDefinition& animations)
{
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "PatientAnimator";
  // Names a state that is added just below; the two strings must stay equal.
  controller->layers.front().defaultState = "Idle";
  controller->AddState("Empty", 0.1f, false);
  controller->AddState("Idle", animations.idleLength, true);
  controller->AddState("Breathing", animations.breathingLength, true);
  // One string serves as trigger, state and transition target, so renaming a position here changes
  // what callers have to fire. All six states loop with the same operation length.
  for (const char* position : {"RightArm", "LeftArm", "RightLeg", "LeftLeg", "Chest", "Extra"})
  {
    controller->AddTrigger(position);
    controller->AddState(position, animations.operationLength, true);
    controller->AddTriggerTransition("", position, position);
  }
  controller->AddTrigger("ThumbsUp");
  // Plays once and then leaves for Idle by itself; the looping states wait for a trigger.
  controller->AddState("ThumbsUp", animations.thumbsUpLength, false);
  controller->AddTriggerTransition("", "ThumbsUp", "ThumbsUp");
  controller->AddExitTransition("ThumbsUp", "Idle");
  controller->AddTrigger("Idle");
  controller->AddTriggerTransition("", "Idle", "Idle");
  controller->AddTrigger("Breathing");
  controller->AddTriggerTransition("", "Breathing", "Breathing");
  return controller;
}

std::shared_ptr<PatientAssets> MakePatientAssets(const PatientDefinition& patient)
{
  auto assets = std::make_shared<PatientAssets>();
  for (const SkinDefinition& skin : patient.skinMaterials)
  {
    assets->skins[skin.name] = std::make_shared<engine::Material>(skin.name, skin.color);
    assets->skins[skin.name]->wrap = 0.45f;
  }
  for (const ShirtDefinition& shirt : patient.shirts)
    assets->shirts.push_back(std::make_shared<engine::Material>(shirt.name, shirt.color));
  for (const PantsDefinition& pants : patient.pants)
    assets->pants.push_back(std::make_shared<engine::Material>(pants.name, pants.color));
  assets->eyes =
      std::make_shared<engine::Material>("Eyes", engine::Color{0.08f, 0.06f, 0.05f, 1.0f});
  assets->eyeWhites =
      std::make_shared<engine::Material>("EyeWhites", engine::Color{0.93f, 0.92f, 0.9f, 1.0f});
  assets->lips = std::make_shared<engine::Material>("Lips", engine::Color{0.62f, 0.3f, 0.3f, 1.0f});
  assets->animatorController = MakePatientAnimatorController(patient.animations);
  return assets;
}

Character& BuildPatientModel(engine::Scene& scene, engine::Object* parent,
                             const PatientDefinition& patient, Gender gender, PatientAssets& assets,
                             const PatientModelOptions& options)
{
  const ModelDefinition& model = patient.Model(gender);
  const BodyLayout l = ComputeBodyLayout(model.body);
  PartMaker parts(scene, assets);
  const std::shared_ptr<engine::Material> skin =
      patient.skinMaterials.empty() ? std::make_shared<engine::Material>("Skin")
                                    : assets.Skin(patient.skinMaterials.front().name);

  engine::Object& root = scene.CreateObject(options.name, parent);
  Character& character = root.AddComponent<Character>();
  auto& animator = root.AddComponent<engine::Animator>();
  animator.SetController(assets.animatorController);
  character.animator = &animator;
  auto skinPart = [&character](engine::MeshRenderer& renderer)
  { character.skinRenderers.emplace_back(&renderer); };

  // One surface from the neck to the toes; what the stages cast against is what is drawn.
  engine::MeshRenderer& bodySkin = parts.Surface(&root, "Body", BodySurface(model.body, l), skin);
  skinPart(bodySkin);
  engine::Object& body = bodySkin.object();
  if (options.colliderLayer >= 0)
  {
    body.layer = options.colliderLayer;
    body.AddComponent<engine::MeshCollider>().SetSharedMesh(bodySkin.sharedMesh());
    // The head's collider belongs to the body, so it stays with whichever head is shown.
    engine::Object& headCollider = scene.CreateObject("HeadCollider", &body);
    headCollider.layer = options.colliderLayer;
    headCollider.transform().SetLocalPosition(l.headCentre);
    headCollider.AddComponent<engine::SphereCollider>().SetRadius(l.headRadius);
  }

  engine::Object& heads = scene.CreateObject("Heads", &root);
  for (size_t i = 0; i < model.heads.size(); ++i)
  {
    const HeadDefinition& definition = model.heads[i];
    engine::Object& head = scene.CreateObject(
        "Head" + std::to_string(static_cast<int>(definition.headName) + 1), &heads);
    const Vec3 scale = definition.scale;
    const float r = l.headRadius;
    const p::Field face = [&l, scale](const Vec3& q) { return HeadDistance(l, scale, q); };
    skinPart(parts.Surface(&head, "Face", HeadSurface(model.body, l, scale), skin));
    const auto front = [&](float x, float y)
    {
      return FrontOf(face, l.headCentre.x + x * scale.x, l.headCentre.y + y * scale.y,
                     l.headCentre.z, l.headCentre.z + 1.5f * r * scale.z);
    };
    auto hair = std::make_shared<engine::Material>(
        std::string(gender == Gender::Female ? "Female" : "Male") + "Hair" + std::to_string(i + 1),
        definition.hairColor);
    for (float s : {1.0f, -1.0f})
    {
      const float x = s * 0.34f * r, y = 0.2f * r;
      const float eye = 0.11f * r;
      const Vec3 at(l.headCentre.x + x * scale.x, l.headCentre.y + y * scale.y,
                    front(x, y) - 0.45f * eye);
      parts.Ball(&head, s > 0.0f ? "RightEyeWhite" : "LeftEyeWhite", at, eye,
                 Vec3(1.25f, 0.9f, 0.8f), assets.eyeWhites);
      parts.Ball(&head, s > 0.0f ? "RightEye" : "LeftEye", at + Vec3(0.0f, 0.0f, 0.55f * eye),
                 eye * 0.6f, Vec3(1.0f, 1.0f, 0.6f), assets.eyes);
      const float browY = 0.42f * r;
      const Vec3 brow(l.headCentre.x + x * scale.x, l.headCentre.y + browY * scale.y,
                      front(x, browY) - 0.01f * r);
      parts.Limb(&head, s > 0.0f ? "RightBrow" : "LeftBrow", brow - Vec3(0.13f * r, 0.0f, 0.0f),
                 brow + Vec3(0.13f * r, s * 0.02f * r, 0.0f), 0.035f * r, hair);
    }
    const float mouthY = -0.5f * r;
    parts.Ball(&head, "Mouth",
               Vec3(l.headCentre.x, l.headCentre.y + mouthY * scale.y, front(0.0f, mouthY)),
               0.2f * r, Vec3(1.1f, 0.22f, 0.25f), assets.lips);
    BuildHair(parts, head, l, definition, hair);
    if (i != 0 && !options.allVariantsShown)
      head.SetActive(false);
    character.headDatas.push_back({definition.headName, &head});
  }

  engine::Object& shirts = scene.CreateObject("Shirts", &root);
  for (size_t i = 0; i < patient.shirts.size(); ++i)
  {
    const ShirtDefinition& definition = patient.shirts[i];
    const auto& material = assets.shirts[i];
    engine::Object& shirt = scene.CreateObject(definition.name, &shirts);
    parts.Surface(&shirt, "Shell", ShirtSurface(model.body, l, definition.sleeves), material);
    if (i != 0 && !options.allVariantsShown)
      shirt.SetActive(false);
    character.shirts.emplace_back(&shirt);
    character.clothMaterials.push_back(material);
  }

  engine::Object& pantsParent = scene.CreateObject("Pants", &root);
  for (size_t i = 0; i < patient.pants.size(); ++i)
  {
    const PantsDefinition& definition = patient.pants[i];
    const auto& material = assets.pants[i];
    engine::Object& pants = scene.CreateObject(definition.name, &pantsParent);
    parts.Surface(&pants, "Shell", PantsSurface(model.body, l, definition.length), material);
    if (i != 0 && !options.allVariantsShown)
      pants.SetActive(false);
    character.pants.emplace_back(&pants);
    character.clothMaterials.push_back(material);
  }
  return character;
}

} // namespace content
