/*
 * Builds the objects for the skin stages: shaving, cleaning an infection and giving an injection,
 * plus the hair and infection blobs on the patient. Each stage builder creates the stage
 * component, applies its settings, makes an inactive tool and stores references to the tool's
 * parts in the stage. Hair and infections are laid out from definitions and ask a SkinDepth
 * function how deep the skin lies at each point. The two use different frames: hair grows along -z
 * of its field, while infections rise along y.
 */
#include "content/SkinStageBuilder.h"

#include "content/Primitives.h"
#include "content/StageBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/HairController.h"
#include "game/stages/HairPart.h"
#include "game/stages/Infection.h"
#include "game/stages/InfectionCleaning.h"
#include "game/stages/Injection.h"
#include "game/stages/ShaveGameplayStage.h"

#include <cstdint>

namespace content
{
namespace
{
const engine::Color kSteel{0.80f, 0.83f, 0.87f, 1.0f};
const engine::Color kPlastic{0.93f, 0.95f, 0.97f, 1.0f};
const engine::Color kGrip{0.16f, 0.42f, 0.82f, 1.0f};

// Each look gets a material of its own, named like the object. The mesh comes from the caller and
// may be shared.
engine::MeshRenderer& AddLook(engine::Scene& scene, engine::Object& parent, const char* name,
                              std::shared_ptr<engine::Mesh> mesh, const engine::Color& color,
                              const engine::Vec3& localPosition,
                              const engine::Quat& localRotation = engine::math::Identity())
{
  engine::Object& o = scene.CreateObject(name, &parent);
  o.transform().SetLocalPosition(localPosition);
  o.transform().SetLocalRotation(localRotation);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(std::move(mesh));
  renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
  return renderer;
}

engine::ParticleSystem& AddBurst(engine::Scene& scene, engine::Object& parent, const char* name,
                                 const engine::Color& color, float size, int count)
{
  auto& burst = scene.CreateObject(name, &parent).AddComponent<engine::ParticleSystem>();
  burst.startColor = color;
  burst.startSize = size;
  burst.startSpeed = 0.08f;
  burst.startLifetime = 0.35f;
  burst.gravityModifier = 0.03f;
  burst.burstCount = count;
  burst.duration = 0.1f;
  return burst;
}

// A number in [0, 1) from a cell of the grid, the same on every build of the level.
float CellNoise(int column, int row, uint32_t salt)
{
  // The arithmetic is unsigned, so overflow wraps in a defined way. The salt gives one cell
  // several unrelated numbers, one for each use.
  uint32_t h = static_cast<uint32_t>(column) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u ^
               salt * 83492791u;
  // Multiplying carries changes towards the high bits only; the shifts bring them back down so
  // that neighbouring cells differ in all bits.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Just the top 24 bits are kept because a float holds them exactly. The largest result is
  // 16777215 / 16777216, whereas a full 32-bit value could round up to 1.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}
} // namespace

ShaveGameplayStage& BuildShaveStage(engine::Scene& scene, engine::Object* parent,
                                    const ShaveSettings& settings)
{
  ShaveGameplayStage& stage =
      scene.CreateObject("ShaveGameplayStage", parent).AddComponent<ShaveGameplayStage>();
  settings.ApplyTo(stage);
  // The shaver is made without a parent, so it is not under the stage object and does not move or
  // switch with it.
  engine::Object& shaver = scene.CreateObject("Shaver");
  shaver.SetActive(false);
  // The cutting head lies on the skin across the shaver's path; the grip rises behind it.
  AddLook(scene, shaver, "Head", primitives::Box({0.03f, 0.006f, 0.008f}, "ShaverHead"), kSteel,
          {0.0f, 0.003f, 0.0f});
  AddToolLook(scene, shaver, engine::Vec3(0.0f, 1.0f, -0.5f), 0.012f, 0.004f, 0.08f, 0.007f);
  stage.shaverTransform = &shaver;
  stage.hairParticle =
      &AddBurst(scene, shaver, "HairParticle", engine::Color{0.12f, 0.09f, 0.07f, 1.0f}, 0.003f, 4);
  return stage;
}

InfectionCleaning& BuildInfectionCleaningStage(engine::Scene& scene, engine::Object* parent,
                                               const InfectionCleaningSettings& settings)
{
  InfectionCleaning& stage =
      scene.CreateObject("InfectionCleaning", parent).AddComponent<InfectionCleaning>();
  settings.ApplyTo(stage);
  // As with the shaver, the tool stands at the scene's top level and starts inactive; the stage
  // reaches it through cleanerTransform.
  engine::Object& cleaner = scene.CreateObject("Cleaner");
  cleaner.SetActive(false);
  AddToolLook(scene, cleaner, engine::Vec3(0.0f, 1.0f, -0.4f), 0.05f, 0.003f, 0.08f, 0.006f);
  stage.cleanerTransform = &cleaner;
  stage.sucktionParticle = &AddBurst(scene, cleaner, "SucktionParticle",
                                     engine::Color{0.78f, 0.80f, 0.25f, 1.0f}, 0.004f, 8);
  return stage;
}

// Heights along the syringe: the needle fills 0 to 0.02, the barrel 0.02 to 0.07, and the
// plunger's rod 0.07 to 0.12 while drawn out. The stage gets the whole syringe to move, the pusher
// to slide, and the hint.
Injection& BuildInjectionStage(engine::Scene& scene, engine::Object* parent,
                               const InjectionSettings& settings)
{
  Injection& stage = scene.CreateObject("Injection", parent).AddComponent<Injection>();
  settings.ApplyTo(stage);
  engine::Object& syringe = scene.CreateObject("Syringe");
  syringe.SetActive(false);
  // The needle's point is the syringe's origin; the barrel stands above it. The barrel's frame
  // is scaled so that the plunger's travel is 0 (home) to 1 (drawn out) in its local y.
  AddLook(scene, syringe, "Needle", primitives::Capsule(0.0007f, 0.02f, 6, 1, "Needle"), kSteel,
          {0.0f, 0.01f, 0.0f});
  constexpr float kBarrelLength = 0.05f;
  engine::Object& barrel = scene.CreateObject("Barrel", &syringe);
  barrel.transform().SetLocalPosition({0.0f, 0.02f, 0.0f});
  // Everything under the barrel is measured in barrel lengths, so the body's height of 1 comes out
  // as 0.05.
  barrel.transform().SetLocalScale(engine::Vec3(kBarrelLength));
  AddLook(scene, barrel, "BarrelBody", primitives::Capsule(0.12f, 1.0f, 12, 2, "Barrel"), kPlastic,
          {0.0f, 0.5f, 0.0f});
  engine::Object& pusher = scene.CreateObject("Pusher", &barrel);
  // The plunger is built drawn out. At local y = 1 its rod spans 1 to 2, above the barrel; at 0
  // the rod spans 0 to 1, inside it.
  pusher.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  AddLook(scene, pusher, "Rod", primitives::Capsule(0.04f, 1.0f, 8, 1, "PusherRod"), kGrip,
          {0.0f, 0.5f, 0.0f});
  AddLook(scene, pusher, "ThumbRest", primitives::Box({0.35f, 0.05f, 0.35f}, "ThumbRest"), kGrip,
          {0.0f, 1.0f, 0.0f});
  engine::Object& hint = scene.CreateObject("Tutorial", &syringe);
  // Beside the thumb rest of the drawn plunger, which is also 0.12 above the needle's point. The
  // hint is a child of the syringe, not of the pusher, so it stays there as the plunger moves.
  hint.transform().SetLocalPosition({0.03f, 0.12f, 0.0f});
  AddLook(scene, hint, "HintMark", primitives::Sphere(0.006f, 10, 6, "HintMark"),
          engine::Color{0.25f, 0.85f, 0.45f, 1.0f}, engine::Vec3(0.0f));
  stage.syringeParent = &syringe;
  stage.syringePusher = &pusher;
  stage.tutorial = &hint;
  return stage;
}

// For level skin: each point has skin at depth 0, so BuildHair leaves out no strand and
// BuildInfections shifts no blob.
SkinDepth FlatSkin()
{
  return [](const engine::Vec2&) -> std::optional<float> { return 0.0f; };
}

// A quarter turn about x takes the hair field's -z to the wound's y, so hair grows out of the
// skin, and the field's y to the wound's z, across the wound.
engine::Quat HairFrameInWound()
{
  return engine::math::Euler(90.0f, 0.0f, 0.0f);
}

// Lays strands over a grid of cells covering the definition's rectangle, one per cell at most. The
// places come from CellNoise, so equal definitions and skin give equal hair. Strands share one
// mesh and one material, so changing either changes the whole field.
HairController& BuildHair(engine::Scene& scene, engine::Object* parent,
                          const HairDefinition& definition, const SkinDepth& skin)
{
  engine::Object& field = scene.CreateObject("Hair", parent);
  HairController& controller = field.AddComponent<HairController>();
  controller.shaveAreaOffset = definition.shaveAreaOffset;
  controller.shaveAreaRadiuses = definition.shaveAreaRadiuses;

  const HairGrid grid = HairGridOf(definition.size, definition.density);
  // A field too small or too thin for one cell still gets its controller, just without strands;
  // going on would divide by zero below.
  if (grid.columns < 1 || grid.rows < 1)
    return controller;
  const engine::Vec2 cell(definition.size.x / static_cast<float>(grid.columns),
                          definition.size.y / static_cast<float>(grid.rows));
  const engine::Vec2 corner = definition.offset - definition.size * 0.5f;
  // Strands get thinner in tight grids so that they stay apart: cells 0.006 wide keep the limit of
  // 0.0009, while cells 0.004 wide give 0.0008.
  const float radius = std::min(0.0009f, std::min(cell.x, cell.y) * 0.2f);
  auto mesh = primitives::Capsule(radius, definition.strandLength, 5, 1, "HairStrand");
  auto material = std::make_shared<engine::Material>("Hair", definition.color);
  for (int column = 0; column < grid.columns; ++column)
    for (int row = 0; row < grid.rows; ++row)
    {
      // Off the cell's centre by up to a third of the cell, as grown hair stands.
      const engine::Vec2 jitter((CellNoise(column, row, 1) - 0.5f) * 0.66f,
                                (CellNoise(column, row, 2) - 0.5f) * 0.66f);
      // The half moves from the cell's corner to its centre. With the jitter a strand stays
      // between 0.17 and 0.83 of its cell, so it never leaves the rectangle and neighbours keep at
      // least 0.34 of a cell between their roots.
      const engine::Vec2 at =
          corner + (engine::Vec2(static_cast<float>(column), static_cast<float>(row)) +
                    engine::Vec2(0.5f) + jitter) *
                       cell;
      // No value means there is no skin at this point, and the cell stays bald.
      const std::optional<float> depth = skin(at);
      if (!depth)
        continue;
      engine::Object& strand = scene.CreateObject("HairPart", &field);
      strand.transform().SetLocalPosition(engine::Vec3(at.x, at.y, *depth));
      // Out of the skin (-z of the field), leaning a little.
      strand.transform().SetLocalRotation(
          engine::math::Euler(-90.0f + (CellNoise(column, row, 3) - 0.5f) * 40.0f, 0.0f,
                              (CellNoise(column, row, 4) - 0.5f) * 40.0f));
      // The mesh is centred on its origin, so it sits on a child raised by half its length. The
      // strand's own origin is then the root, and the lean turns the hair about the point where it
      // leaves the skin.
      engine::Object& look = scene.CreateObject("Strand", &strand);
      look.transform().SetLocalPosition(engine::Vec3(0.0f, definition.strandLength * 0.5f, 0.0f));
      auto& renderer = look.AddComponent<engine::MeshRenderer>();
      renderer.SetSharedMesh(mesh);
      renderer.SetSharedMaterial(material);
      strand.AddComponent<HairPart>();
    }
  return controller;
}

// The result can be shared, as BuildInfections does by giving one controller to each blob's
// animator. The suck length used here should also be passed there, since the blobs' time limit is
// worked out from it.
std::shared_ptr<const engine::AnimatorController> MakeInfectionAnimatorController(float idleLength,
                                                                                  float suckLength)
{
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "InfectionAnimator";
  controller->AddTrigger("Suck");
  controller->AddState("idle", idleLength, true);
  controller->AddState("Suck", suckLength, false);
  // The event goes on the state added last, so "Suck" must stay the last AddState call before this
  // line.
  controller->layers.front().states.back().events.push_back(
      {1.0f, std::string(Infection::kDisableEvent)});
  controller->AddTriggerTransition("", "Suck", "Suck");
  return controller;
}

// Makes one blob per position, with mesh, material and animation shared by all. Definition
// positions lie in the skin's plane, so their y becomes the z of the wound's frame.
engine::Object& BuildInfections(engine::Scene& scene, engine::Object* parent,
                                const InfectionDefinition& definition, int infectionLayer,
                                std::shared_ptr<const engine::AnimatorController> animation,
                                float suckLength, const SkinDepth& skin)
{
  engine::Object& group = scene.CreateObject("Infections", parent);
  const float radius = definition.size * 0.5f;
  auto mesh = primitives::Sphere(radius, 12, 8, "Infection");
  auto material = std::make_shared<engine::Material>("Infection", definition.color);
  for (const engine::Vec2& at : definition.positions)
  {
    // Unlike hair, a blob is made even where there is no skin; it is then placed as if the depth
    // were 0. A stage therefore gets as many blobs as the definition has positions.
    const std::optional<float> depth = skin(at);
    engine::Object& blob = scene.CreateObject("Infection", &group);
    blob.layer = infectionLayer;
    // Half sunk into the skin, a flat bump (the wound's frame: y out of the skin, z across).
    blob.transform().SetLocalPosition(
        engine::Vec3(at.x, radius * 0.3f - depth.value_or(0.0f), at.y));
    // For a size of 0.01 the radius is 0.005, flattened to 0.003 in height. Centred 0.0015 above
    // the skin, the blob reaches from 0.0015 below it to 0.0045 above.
    blob.transform().SetLocalScale(engine::Vec3(1.0f, 0.6f, 1.0f));
    auto& renderer = blob.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(material);
    blob.AddComponent<engine::SphereCollider>().radius = radius;
    auto& animator = blob.AddComponent<engine::Animator>();
    animator.SetController(animation);
    Infection& infection = blob.AddComponent<Infection>();
    infection.animator = &animator;
    // Leaves one second beyond the suck animation: a length of 0.5 gives a limit of 1.5.
    infection.maxSuckSeconds = suckLength + 1.0f;
  }
  return group;
}

} // namespace content
