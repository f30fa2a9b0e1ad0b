// The sewing stage's registry entry: its settings file and its objects, the stage with both ways
// of sewing: AutoSewWithSpline (needle, spline node, hint, yarn template) and StapleTypeStitch
// (staple template: two ends and the staple drawn between them). The tools are scene roots, as the
// stages move them in world space.

#include "game/stages/SewWoundGameplayStage.h"

#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Prefab.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/SewWoundSettings.h"
#include "game/stages/SewingPart.h"
#include "game/stages/StaplePart.h"
#include "game/stages/StapleTypeStitch.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineNode.h"
#include "platform/spline/TubeGenerator.h"

namespace content
{
namespace
{
using detail::Fields;

// Upper end for FloatIn ranges that in practice need only a lower one, such as hapticInterval and
// distanceTolerance, which may be 0 but not negative.
constexpr float kSewingBig = 1.0e6f;

void ReadAutoSew(Fields& f, const std::map<std::string, int>& layers, AutoSewSettings& a)
{
  LayerMaskField(f, "characterLayer", layers, a.characterLayer);
  LayerMaskField(f, "moveAreaLayer", layers, a.moveAreaLayer);
  f.Vector("needleOffset", a.needleOffset);
  f.FloatIn("hapticInterval", a.hapticInterval, 0.0f, kSewingBig);
  f.FloatIn("yarnRadius", a.yarnRadius, 0.0001f, 0.05f);
}

// Reads the stapling half from its own nested object. The two percentages are fractions from 0 to
// 1, so a quarter is written 0.25, not 25.
void ReadStaple(Fields& f, const std::map<std::string, int>& layers, StapleSettings& t)
{
  LayerMaskField(f, "characterLayer", layers, t.characterLayer);
  LayerMaskField(f, "woundLayer", layers, t.woundLayer);
  f.Vector("offset", t.offset);
  f.FloatIn("rotationTolerance", t.rotationTolerance, 0.0f, 90.0f);
  f.FloatIn("distanceTolerance", t.distanceTolerance, 0.0f, kSewingBig);
  f.FloatIn("decreasePercentageOfNeighborBlendShape", t.decreasePercentageOfNeighborBlendShape,
            0.0f, 1.0f);
  f.FloatIn("successPercentage", t.successPercentage, 0.0f, 1.0f);
  f.FloatIn("stapleWidth", t.stapleWidth, 0.0001f, 0.05f);
  if (const detail::Value* tool = f.Find("toolData", false))
  {
    // The path is built from the parent's, so an error in here names the whole way down to the
    // field and not just toolData.
    Fields d(*tool, f.Path("toolData"), f.context());
    d.String("toolName", t.toolData.toolName);
    d.String("toolIcon", t.toolData.toolIcon);
    d.String("toolActivatedIcon", t.toolData.toolActivatedIcon);
  }
}

// Each way of sewing is read on its own: if one object is missing, its settings keep their
// defaults and the other is still read.
void ReadSewWound(Fields& f, const StageSettings& shared, SewWoundSettings& s)
{
  if (const detail::Value* sew = f.Find("autoSewWithSpline", true))
  {
    Fields part(*sew, "autoSewWithSpline", f.context());
    ReadAutoSew(part, shared.layers, s.autoSewWithSpline);
  }
  if (const detail::Value* staple = f.Find("stapleTypeStitch", true))
  {
    Fields part(*staple, "stapleTypeStitch", f.context());
    ReadStaple(part, shared.layers, s.stapleTypeStitch);
  }
}

// The yarn template: a spline, and a tube along it drawn by the object's mesh renderer.
Prefab SewingPartPrefab(float yarnRadius)
{
  Prefab prefab;
  prefab.name = "SewingPart";
  // The build function runs later, once this call has returned, so the radius is captured by
  // value. Each run makes a complete new object under the parent it is given.
  prefab.build = [yarnRadius](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("SewingPart", parent);
    auto& spline = object.AddComponent<platform::Spline>();
    object.AddComponent<engine::MeshRenderer>();
    auto& tube = object.AddComponent<platform::TubeGenerator>();
    // The tube and the SewingPart point at the same spline, so the yarn follows whatever shape the
    // part gives it. All of them sit on one object, and these pointers rely on components staying
    // where they are when more are added.
    tube.spline = &spline;
    tube.radius = yarnRadius;
    auto& part = object.AddComponent<SewingPart>();
    part.sewSpline = &spline;
    part.yarn = &tube;
    return object;
  };
  return prefab;
}

// The staple template: two end markers and a steel staple drawn between them (no line: the
// part's line positions stay unset).
Prefab StaplePartPrefab(float width)
{
  Prefab prefab;
  prefab.name = "StaplePart";
  prefab.build = [width](engine::Scene& scene, engine::Object* parent) -> engine::Object&
  {
    engine::Object& object = scene.CreateObject("StaplePart", parent);
    auto& part = object.AddComponent<StaplePart>();
    // Both ends are set before AddStapleLook, which receives the part and draws between them. It
    // is given half the width: a stapleWidth of 0.004 arrives as 0.002.
    part.firstPoint = &scene.CreateObject("FirstPoint", &object);
    part.secondPoint = &scene.CreateObject("SecondPoint", &object);
    AddStapleLook(scene, part, 0.5f * width);
    return object;
  };
  return prefab;
}

// Builds both ways of sewing whatever the settings say; nothing here chooses between them. Yarn
// radius and staple width are fixed into the templates at this point, so changing a component's
// settings afterwards does not alter the parts it creates.
SewWoundGameplayStage& BuildSewWound(engine::Scene& scene, engine::Object* parent,
                                     const SewWoundSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("SewWoundGameplayStage", parent);
  SewWoundGameplayStage& stage = stageObject.AddComponent<SewWoundGameplayStage>();

  engine::Object& sewObject = scene.CreateObject("AutoSewWithSpline", &stageObject);
  AutoSewWithSpline& sew = sewObject.AddComponent<AutoSewWithSpline>();
  // A scene root and not a child of the stage object, so moving or deactivating the stage object
  // does not affect what hangs under it. The same goes for StapleParts below.
  sew.sewingParent = &scene.CreateObject("SewingParts");
  sew.sewingPartTemplate = SewingPartPrefab(settings.autoSewWithSpline.yarnRadius);
  engine::Object& needle = scene.CreateObject("Needle");
  needle.SetActive(false);
  AddCurvedNeedleLook(scene, needle, engine::Vec3(0.0f, 1.0f, 0.6f));
  // The node gets no position of its own and so sits at the needle's origin: placing the needle
  // places the node.
  engine::Object& tip = scene.CreateObject("NeedleTip", &needle);
  sew.needleParent = &needle;
  sew.needleNode = &tip.AddComponent<platform::SplineNode>();
  engine::Object& hint = scene.CreateObject("SewTutorial");
  hint.SetActive(false);
  sew.tutorial = &hint;
  // A hand drawing the needle along the wound (the stage shows and hides it, turned along the
  // wound, and lays the hand flat).
  GestureHint& hand = hint.AddComponent<GestureHint>();
  // A closed loop in the hint's own space: a stroke of 0.06 along z, from 0.03 to -0.03, a lift of
  // 0.02, and the way back at that height. The frame stays empty because the stage places this
  // hint itself.
  const HintLook look{.path = {{0.0f, 0.0f, 0.03f},
                               {0.0f, 0.0f, -0.03f},
                               {0.0f, 0.02f, -0.03f},
                               {0.0f, 0.02f, 0.03f}},
                      .loopSeconds = 1.8f,
                      .pointing = true,
                      .frame = {}};
  hand.hideAtFirstTouch = false;
  hand.path = look.path;
  hand.loopSeconds = look.loopSeconds;
  // The stage and the GestureHint share this one hand: the stage lays it flat while the hint moves
  // it along the path. Replacing it means setting both pointers.
  sew.tutorialHandIcon = &AddHintHand(scene, hint, look);
  hand.hand = sew.tutorialHandIcon;

  engine::Object& stapleObject = scene.CreateObject("StapleTypeStitch", &stageObject);
  StapleTypeStitch& staple = stapleObject.AddComponent<StapleTypeStitch>();
  // Takes the width from the settings parameter, as staple.settings is assigned only at the end of
  // this function and still holds its defaults here.
  staple.staplePartTemplate = StaplePartPrefab(settings.stapleTypeStitch.stapleWidth);
  staple.staplePartParent = &scene.CreateObject("StapleParts");

  stage.autoSewWithSpline = &sew;
  stage.stapleTypeStitch = &staple;
  sew.settings = settings.autoSewWithSpline;
  staple.settings = settings.stapleTypeStitch;
  return stage;
}
} // namespace

// Returns the type without WithHint, unlike stages whose hint is described at registration: the
// sewing hint is an object made in BuildSewWound and run by AutoSewWithSpline. No level data hooks
// are set either, as what this stage builds comes from its settings alone.
StageType RegisterSewWoundGameplayStage()
{
  StageType type = MakeStageType("SewWoundGameplayStage", ReadSewWound, BuildSewWound);
  type.woundUse = StageType::WoundUse::Closes;
  return type;
}

} // namespace content
