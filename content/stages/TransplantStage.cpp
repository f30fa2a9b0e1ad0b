// The transplant's registry entry: a stage with no tool in the scene and no designer values past
// its id and its button (stages/TransplantStage.json: the name and icon of its stage bar cell and
// tool button), and the donor organ it shows in the wound (a scene root, hidden; drawn only, so a
// tap's rays never hit it): a kidney with its vessels, lying along the wound's local x.

#include "game/stages/TransplantStage.h"

#include "content/Primitives.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace content
{
namespace
{
// A flattened ball under `parent`: `size` is its full extent along each axis.
void Lobe(engine::Scene& scene, engine::Object& parent, const char* name, const engine::Vec3& at,
          const engine::Vec3& size, const engine::Color& color, float turn)
{
  auto& part = AddToolPart(scene, parent, name, primitives::Sphere(0.5f, 16, 10, name), color, at,
                           engine::math::AngleAxis(turn, engine::math::kUp));
  part.object().transform().SetLocalScale(size);
}

engine::Object& BuildOrgan(engine::Scene& scene)
{
  engine::Object& organ = scene.CreateObject("Organ");
  organ.SetActive(false);
  const engine::Color kidney{0.56f, 0.17f, 0.15f, 1.0f};
  // A bean: two lobes bent about the hilum on its -z side.
  Lobe(scene, organ, "UpperPole", {-0.011f, 0.007f, 0.002f}, {0.03f, 0.013f, 0.02f}, kidney, 20.0f);
  Lobe(scene, organ, "LowerPole", {0.011f, 0.007f, 0.002f}, {0.03f, 0.013f, 0.02f}, kidney, -20.0f);
  Lobe(scene, organ, "Hilum", {0.0f, 0.008f, -0.006f}, {0.01f, 0.008f, 0.008f},
       {0.85f, 0.72f, 0.55f, 1.0f}, 0.0f);
  const auto vessel = [&](const char* name, float x, const engine::Color& color, float radius)
  {
    const engine::Vec3 from{x, 0.009f, -0.007f};
    const engine::Vec3 to{x * 2.5f, 0.01f, -0.024f};
    const engine::Vec3 d = to - from;
    AddToolPart(scene, organ, name,
                primitives::Capsule(radius, glm::length(d) + 2.0f * radius, 8, 1, name), color,
                (from + to) * 0.5f,
                engine::math::FromToRotation(engine::math::kUp, glm::normalize(d)));
  };
  vessel("Artery", -0.003f, {0.80f, 0.12f, 0.12f, 1.0f}, 0.0018f);
  vessel("Vein", 0.003f, {0.25f, 0.30f, 0.70f, 1.0f}, 0.002f);
  vessel("Ureter", 0.0f, {0.90f, 0.85f, 0.65f, 1.0f}, 0.0012f);
  return organ;
}

// The stage file holds only the stageId and toolData, which every stage file has.
struct TransplantSettings
{
};

void ReadTransplant(detail::Fields&, const StageSettings&, TransplantSettings&) {}

TransplantStage& BuildTransplant(engine::Scene& scene, engine::Object* parent,
                                 const TransplantSettings&)
{
  auto& stage = scene.CreateObject("TransplantStage", parent).AddComponent<TransplantStage>();
  stage.organ = &BuildOrgan(scene);
  return stage;
}
} // namespace

StageType RegisterTransplantStage()
{
  // Tap the organ in the wound: press and lift.
  return WithHint(MakeStageType("TransplantStage", ReadTransplant, BuildTransplant),
                  {.path = {{0.0f, 0.03f, 0.0f},
                            {0.0f, 0.004f, 0.0f},
                            {0.0f, 0.03f, 0.0f},
                            {0.0f, 0.05f, 0.0f}},
                   .loopSeconds = 1.0f,
                   .pointing = true,
                   .frame = [](const BaseGameplayStage&, const Gameplay& gameplay)
                   { return WoundHintFrame(gameplay); }});
}

} // namespace content
