#include "content/StageBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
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
Prefab SewingPartPrefab()
{
  Prefab prefab;
  prefab.name = "SewingPart";
  prefab.build = [](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("SewingPart", parent);
    auto& spline = object.AddComponent<platform::Spline>();
    object.AddComponent<engine::MeshRenderer>();
    auto& tube = object.AddComponent<platform::TubeGenerator>();
    tube.spline = &spline;
    tube.radius = 0.0015f;
    auto& part = object.AddComponent<SewingPart>();
    part.sewSpline = &spline;
    part.yarn = &tube;
    return object;
  };
  return prefab;
}

// The staple template: two end markers and a two-point line.
Prefab StaplePartPrefab()
{
  Prefab prefab;
  prefab.name = "StaplePart";
  prefab.build = [](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("StaplePart", parent);
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.SetPositionCount(2);
    line.startWidth = line.endWidth = 0.002f;
    auto& part = object.AddComponent<StaplePart>();
    part.firstPoint = &scene.CreateObject("FirstPoint", &object);
    part.secondPoint = &scene.CreateObject("SecondPoint", &object);
    part.lineRenderer = &line;
    return object;
  };
  return prefab;
}
} // namespace

LanceCutGameplayStage& BuildLanceCutStage(engine::Scene& scene, engine::Object* parent,
                                          const LanceCutSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("LanceCutGameplayStage", parent);
  LanceCutGameplayStage& stage = stageObject.AddComponent<LanceCutGameplayStage>();
  settings.ApplyTo(stage);
  engine::Object& lance = scene.CreateObject("Lance");
  lance.SetActive(false);
  engine::Object& blood = scene.CreateObject("BloodParticle", &lance);
  stage.lanceTransform = &lance;
  stage.bloodParticle = &blood.AddComponent<engine::ParticleSystem>();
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
  sew.sewingPartTemplate = SewingPartPrefab();
  engine::Object& needle = scene.CreateObject("Needle");
  needle.SetActive(false);
  engine::Object& tip = scene.CreateObject("NeedleTip", &needle);
  sew.needleParent = &needle;
  sew.needleNode = &tip.AddComponent<platform::SplineNode>();
  engine::Object& hint = scene.CreateObject("SewTutorial");
  hint.SetActive(false);
  sew.tutorial = &hint;
  sew.tutorialHandIcon = &scene.CreateObject("Hand", &hint);

  engine::Object& stapleObject = scene.CreateObject("StapleTypeStitch", &stageObject);
  StapleTypeStitch& staple = stapleObject.AddComponent<StapleTypeStitch>();
  staple.staplePartTemplate = StaplePartPrefab();
  staple.staplePartParent = &scene.CreateObject("StapleParts");

  stage.autoSewWithSpline = &sew;
  stage.stapleTypeStitch = &staple;
  settings.ApplyTo(stage);
  return stage;
}

} // namespace content
