// The injection's registry entry: its settings file and its syringe (hidden until placed, a scene
// root as the stage moves it in world space):
//   Syringe       the needle's point at its origin
//     Body        leaning back
//       Needle
//       Barrel    scaled so that the plunger travels from 1 (drawn out) to 0 (home) in its local y
//         Pusher  the plunger: rod and thumb rest
//     Tutorial    a hint beside the syringe, shown until the first touch of a gameplay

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
  const engine::Color plastic{0.93f, 0.95f, 0.97f, 1.0f};
  const engine::Color plunger{0.16f, 0.42f, 0.82f, 1.0f};
  engine::Object& syringe = scene.CreateObject("Syringe");
  syringe.SetActive(false);
  // Leaning towards the camera's bottom edge, so that a view from above shows it along its length.
  engine::Object& body = scene.CreateObject("Body", &syringe);
  body.transform().SetLocalRotation(engine::math::FromToRotation(
      engine::math::kUp, glm::normalize(engine::Vec3(0.0f, 1.0f, -0.8f))));
  AddToolPart(scene, body, "Needle", primitives::Capsule(0.0007f, 0.02f, 6, 1, "Needle"), steel,
              {0.0f, 0.01f, 0.0f});
  constexpr float kBarrelLength = 0.05f;
  engine::Object& barrel = scene.CreateObject("Barrel", &body);
  barrel.transform().SetLocalPosition({0.0f, 0.02f, 0.0f});
  barrel.transform().SetLocalScale(engine::Vec3(kBarrelLength));
  AddToolPart(scene, barrel, "BarrelBody", primitives::Capsule(0.12f, 1.0f, 12, 2, "Barrel"),
              plastic, {0.0f, 0.5f, 0.0f});
  engine::Object& pusher = scene.CreateObject("Pusher", &barrel);
  pusher.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  AddToolPart(scene, pusher, "Rod", primitives::Capsule(0.04f, 1.0f, 8, 1, "PusherRod"), plunger,
              {0.0f, 0.5f, 0.0f});
  AddToolPart(scene, pusher, "ThumbRest", primitives::Box({0.35f, 0.05f, 0.35f}, "ThumbRest"),
              plunger, {0.0f, 1.0f, 0.0f});
  engine::Object& hint = scene.CreateObject("Tutorial", &syringe);
  hint.transform().SetLocalPosition({0.03f, 0.12f, 0.0f});
  // A hand pushing the plunger home with a drag across (the stage shows and hides it).
  GestureHint& hand = hint.AddComponent<GestureHint>();
  const HintLook look{
      {{-0.03f, 0.0f, 0.0f}, {0.03f, 0.0f, 0.0f}, {0.03f, 0.02f, 0.0f}, {-0.03f, 0.02f, 0.0f}},
      1.6f,
      {},
      true};
  hand.hideAtFirstTouch = false;
  hand.path = look.path;
  hand.loopSeconds = look.loopSeconds;
  hand.hand = &AddHintHand(scene, hint, look);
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
