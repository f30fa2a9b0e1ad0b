// The injection's registry entry: its settings file and its syringe (hidden until placed, a scene
// root as the stage moves it in world space):
//   Syringe       the needle's point at its origin, turned by the stage along its drag
//     Body        lying along local x, the needle ahead
//       Needle, Hub
//       Barrel    scaled so that the plunger travels from 1 (drawn out) to 0 (home) in its local y;
//                 the finger flange across its end
//         Pusher  the plunger: rod and thumb rest
//     Tutorial    a hint over the plunger, shown until the first touch of a gameplay

#include "game/stages/Injection.h"

#include "content/Primitives.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/stages/InjectionSettings.h"

namespace content
{
namespace
{
void ReadInjection(detail::Fields& f, const StageSettings& shared, InjectionSettings& s)
{
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  f.Vector("syringeOffset", s.syringeOffset);
  // While the finger drags the right way the plunger covers frame time / pusherResistance of
  // its way home each frame: it is home after about 4.6 x pusherResistance seconds of dragging.
  // Above 1 that takes more than a few swipes across the screen.
  if (f.FloatAbove("pusherResistance", s.pusherResistance, 0.0f) && s.pusherResistance > 1.0f)
    f.Error("pusherResistance", "must be at most 1: the plunger goes home in about 4.6 x " +
                                    detail::Fields::Number(s.pusherResistance) +
                                    " seconds of dragging, more than a few swipes");
}

Injection& BuildInjection(engine::Scene& scene, engine::Object* parent,
                          const InjectionSettings& settings)
{
  Injection& stage = scene.CreateObject("Injection", parent).AddComponent<Injection>();
  stage.settings = settings;
  const engine::Color steel{0.80f, 0.83f, 0.87f, 1.0f};
  const engine::Color clear{0.86f, 0.93f, 0.97f, 1.0f};
  const engine::Color hub{0.30f, 0.72f, 0.45f, 1.0f};
  const engine::Color plunger{0.93f, 0.95f, 0.97f, 1.0f};
  const engine::Quat across = engine::math::FromToRotation(engine::math::kUp, engine::math::kRight);
  engine::Object& syringe = scene.CreateObject("Syringe");
  syringe.SetActive(false);
  // The stage turns the syringe so that its local x is the way the drag goes on the screen: the
  // body lies along it, the needle pointing that way and down into the skin, the plunger behind.
  engine::Object& body = scene.CreateObject("Body", &syringe);
  body.transform().SetLocalRotation(engine::math::FromToRotation(
      engine::math::kUp, glm::normalize(engine::Vec3(-1.0f, 0.45f, 0.0f))));
  AddToolPart(scene, body, "Needle", primitives::Capsule(0.0006f, 0.022f, 6, 1, "Needle"), steel,
              {0.0f, 0.011f, 0.0f});
  AddToolPart(scene, body, "Hub", primitives::Capsule(0.0022f, 0.006f, 10, 1, "NeedleHub"), hub,
              {0.0f, 0.023f, 0.0f});
  constexpr float kBarrelLength = 0.05f;
  engine::Object& barrel = scene.CreateObject("Barrel", &body);
  barrel.transform().SetLocalPosition({0.0f, 0.025f, 0.0f});
  barrel.transform().SetLocalScale(engine::Vec3(kBarrelLength));
  // In barrel units: the barrel from 0 to 1, the finger flange across its open end.
  AddToolPart(scene, barrel, "Tip", primitives::Capsule(0.05f, 0.12f, 10, 1, "BarrelTip"), clear,
              {0.0f, 0.02f, 0.0f});
  AddToolPart(scene, barrel, "BarrelBody", primitives::Capsule(0.12f, 1.0f, 14, 2, "Barrel"), clear,
              {0.0f, 0.5f, 0.0f});
  for (int i = 1; i <= 4; ++i)
    AddToolPart(scene, barrel, "Mark", primitives::Box({0.02f, 0.012f, 0.2f}, "BarrelMark"), steel,
                {0.115f, 0.18f * static_cast<float>(i), 0.0f});
  AddToolPart(scene, barrel, "Flange", primitives::Capsule(0.05f, 0.6f, 10, 2, "Flange"), clear,
              {0.0f, 1.0f, 0.0f}, across);
  engine::Object& pusher = scene.CreateObject("Pusher", &barrel);
  pusher.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  AddToolPart(scene, pusher, "Rod", primitives::Box({0.1f, 1.0f, 0.03f}, "PusherRod"), plunger,
              {0.0f, 0.55f, 0.0f});
  AddToolPart(scene, pusher, "RodCross", primitives::Box({0.03f, 1.0f, 0.1f}, "PusherRodCross"),
              plunger, {0.0f, 0.55f, 0.0f});
  AddToolPart(scene, pusher, "ThumbRest", primitives::Capsule(0.16f, 0.04f, 16, 1, "ThumbRest"),
              plunger, {0.0f, 1.06f, 0.0f});
  // A hand pushing the plunger home with a drag the stage's way (the stage shows and hides it):
  // from the thumb rest drawn out towards the needle, lift, back.
  engine::Object& hint = scene.CreateObject("Tutorial", &syringe);
  GestureHint& hand = hint.AddComponent<GestureHint>();
  const HintLook look{.path = {{-0.12f, 0.06f, 0.0f},
                               {-0.07f, 0.04f, 0.0f},
                               {-0.07f, 0.07f, 0.0f},
                               {-0.12f, 0.09f, 0.0f}},
                      .loopSeconds = 1.6f,
                      .pointing = true,
                      .frame = {}};
  hand.hideAtFirstTouch = false;
  hand.path = look.path;
  hand.loopSeconds = look.loopSeconds;
  hand.hand = &AddHintHand(scene, hint, look);
  // Smaller than the other hints' hands: it works over the raised syringe, nearer the camera.
  hand.hand->transform().SetLocalScale(engine::Vec3(0.6f));
  stage.syringeParent = &syringe;
  stage.syringePusher = &pusher;
  stage.tutorial = &hint;
  return stage;
}
} // namespace

StageType RegisterInjection()
{
  StageType type = MakeStageType("Injection", ReadInjection, BuildInjection);
  type.needsWound = true;
  return type;
}

} // namespace content
