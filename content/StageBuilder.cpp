/*
 * Assembles the objects of the lance and the sewing stages and links them to their stage
 * components by pointer. The stage objects go under the caller's parent, while tools, the hint and
 * the holders for stitches are created without one. Yarn and staples are not built here: the stage
 * gets a template whose build function makes one later. Both tools get their look from
 * AddToolLook, which treats the tool's origin as its tip.
 */
#include "content/StageBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Prefab.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/SewingPart.h"
#include "game/stages/StageSettings.h"
#include "game/stages/StaplePart.h"
#include "game/stages/StapleTypeStitch.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineNode.h"
#include "platform/spline/TubeGenerator.h"

namespace content
{
namespace
{
// The yarn template: a spline, and a tube along it drawn by the object's mesh renderer.
Prefab SewingPartPrefab(float yarnRadius)
{
  Prefab prefab;
  prefab.name = "SewingPart";
  // The radius is captured by value because the template is kept and run after this function has
  // returned. Each run makes a fresh object whose tube and part point at that object's own spline,
  // so one stitch does not follow the curve of another.
  prefab.build = [yarnRadius](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("SewingPart", parent);
    auto& spline = object.AddComponent<platform::Spline>();
    object.AddComponent<engine::MeshRenderer>();
    auto& tube = object.AddComponent<platform::TubeGenerator>();
    tube.spline = &spline;
    tube.radius = yarnRadius;
    auto& part = object.AddComponent<SewingPart>();
    part.sewSpline = &spline;
    part.yarn = &tube;
    return object;
  };
  return prefab;
}

// The staple template: two end markers and a two-point line.
Prefab StaplePartPrefab(float width)
{
  Prefab prefab;
  prefab.name = "StaplePart";
  prefab.build = [width](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("StaplePart", parent);
    auto& line = object.AddComponent<engine::LineRenderer>();
    // One position for each end marker below; equal start and end widths keep the line from
    // tapering.
    line.SetPositionCount(2);
    line.startWidth = line.endWidth = width;
    auto& part = object.AddComponent<StaplePart>();
    part.firstPoint = &scene.CreateObject("FirstPoint", &object);
    part.secondPoint = &scene.CreateObject("SecondPoint", &object);
    part.lineRenderer = &line;
    return object;
  };
  return prefab;
}
} // namespace

void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius)
{
  // The axis may have any length but must not be zero, since normalizing divides by its length.
  const engine::Vec3 up = glm::normalize(axis);
  // Turns the capsules' upright direction onto the axis; both parts share this rotation.
  const engine::Quat along = engine::math::FromToRotation(engine::math::kUp, up);
  const auto part =
      [&](const char* name, float from, float length, float radius, const engine::Color& color)
  {
    engine::Object& o = scene.CreateObject(name, &tool);
    // The mesh is placed by its middle, so half the length is added to where the part starts. For
    // the lance, steel of length 0.035 starting at 0 is centred 0.0175 along the axis.
    o.transform().SetLocalPosition(up * (from + 0.5f * length));
    o.transform().SetLocalRotation(along);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(primitives::Capsule(radius, length, 12, 3, name));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
  };
  part("Steel", 0.0f, steelLength, steelRadius, engine::Color{0.80f, 0.83f, 0.87f, 1.0f});
  // The grip starts at 85% of the steel so the two overlap and show no gap. For the lance it
  // starts at 0.02975, overlaps the steel by 0.00525 and ends at 0.12975.
  part("Grip", steelLength * 0.85f, gripLength, gripRadius,
       engine::Color{0.16f, 0.42f, 0.82f, 1.0f});
}

LanceCutGameplayStage& BuildLanceCutStage(engine::Scene& scene, engine::Object* parent,
                                          const LanceCutSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("LanceCutGameplayStage", parent);
  LanceCutGameplayStage& stage = stageObject.AddComponent<LanceCutGameplayStage>();
  // Runs before the lance and blood are linked, so the settings cannot reach them through the
  // stage at this point.
  settings.ApplyTo(stage);
  engine::Object& lance = scene.CreateObject("Lance");
  lance.SetActive(false);
  AddToolLook(scene, lance, engine::Vec3(0.0f, 1.0f, -0.7f), 0.035f, 0.004f, 0.1f, 0.007f);
  // A child of the lance with no offset set, so the drops start at the tip, move with the tool and
  // are hidden along with it.
  engine::Object& blood = scene.CreateObject("BloodParticle", &lance);
  stage.lanceTransform = &lance;
  auto& drops = blood.AddComponent<engine::ParticleSystem>();
  // A few small drops that spring from the cut and fall back onto the skin.
  drops.startColor = engine::Color{0.55f, 0.04f, 0.05f, 1.0f};
  drops.startSize = 0.007f;
  // At this speed and a lifetime of 0.5 a drop covers at most about 0.075 units before gravity is
  // counted, which keeps the effect close to the cut.
  drops.startSpeed = 0.15f;
  drops.startLifetime = 0.5f;
  drops.gravityModifier = 0.05f;
  drops.burstCount = 10;
  drops.duration = 0.2f;
  stage.bloodParticle = &drops;
  return stage;
}

SewWoundGameplayStage& BuildSewWoundStage(engine::Scene& scene, engine::Object* parent,
                                          const SewWoundSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("SewWoundGameplayStage", parent);
  SewWoundGameplayStage& stage = stageObject.AddComponent<SewWoundGameplayStage>();

  engine::Object& sewObject = scene.CreateObject("AutoSewWithSpline", &stageObject);
  AutoSewWithSpline& sew = sewObject.AddComponent<AutoSewWithSpline>();
  sew.sewingParent = &scene.CreateObject("SewingParts");
  // The yarn radius is fixed in the template here, as is the staple width further down; changing
  // the settings afterwards does not alter stitches made from it.
  sew.sewingPartTemplate = SewingPartPrefab(settings.autoSewWithSpline.yarnRadius);
  engine::Object& needle = scene.CreateObject("Needle");
  needle.SetActive(false);
  AddToolLook(scene, needle, engine::Vec3(0.0f, 1.0f, 0.6f), 0.07f, 0.0022f, 0.05f, 0.006f);
  engine::Object& tip = scene.CreateObject("NeedleTip", &needle);
  sew.needleParent = &needle;
  // The spline node sits on a child at the needle's origin, which is where the steel begins, so
  // the node marks the tip rather than the grip.
  sew.needleNode = &tip.AddComponent<platform::SplineNode>();
  engine::Object& hint = scene.CreateObject("SewTutorial");
  hint.SetActive(false);
  sew.tutorial = &hint;
  // The hand is a child of the hint, so it stays hidden until the hint is activated.
  sew.tutorialHandIcon = &scene.CreateObject("Hand", &hint);

  engine::Object& stapleObject = scene.CreateObject("StapleTypeStitch", &stageObject);
  StapleTypeStitch& staple = stapleObject.AddComponent<StapleTypeStitch>();
  staple.staplePartTemplate = StaplePartPrefab(settings.stapleTypeStitch.stapleWidth);
  staple.staplePartParent = &scene.CreateObject("StapleParts");

  stage.autoSewWithSpline = &sew;
  stage.stapleTypeStitch = &staple;
  // ApplyTo is handed only the stage, so it comes after both stitchers are linked: the stage's
  // pointers are its way to them.
  settings.ApplyTo(stage);
  return stage;
}

} // namespace content
