/*
 * Builds the drawn models of the stage tools from capsules, boxes and scaled spheres, and poses
 * the staple that follows its part. The scalpel, needle, razor and suction tip each start with a
 * child frame turned so that y runs along the tool's axis, then place their pieces in that frame
 * with the tip at or near the origin. Rod and Lozenge work out a mesh and a pose, and AddToolPart
 * creates the object, renderer and material. The staple's pieces are built once by AddStapleLook;
 * after that Follow only moves, turns and stretches them.
 */
#include "content/ToolLook.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/StaplePart.h"

#include <algorithm>
#include <cmath>

namespace content
{

namespace
{
using engine::Color;
using engine::Vec3;

constexpr Color kSteel{0.80f, 0.83f, 0.87f, 1.0f};
constexpr Color kDarkSteel{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Color kGrip{0.16f, 0.42f, 0.82f, 1.0f};

// The tool's parts are placed in a frame whose y runs along the tool's axis.
engine::Object& Frame(engine::Scene& scene, engine::Object& tool, const Vec3& axis)
{
  // The axis may have any length but zero, since it is normalized here. Turning this one child
  // lets the builders use plain local coordinates and leaves the tool's own rotation alone.
  engine::Object& frame = scene.CreateObject("Look", &tool);
  frame.transform().SetLocalRotation(
      engine::math::FromToRotation(engine::math::kUp, glm::normalize(axis)));
  return frame;
}

// A round rod from a to b.
void Rod(engine::Scene& scene, engine::Object& parent, const char* name, const Vec3& a,
         const Vec3& b, float radius, const Color& color, int segments = 10)
{
  // The two points must differ, because the direction is d / length. The capsule is made 2 *
  // radius longer than their distance, so its round ends reach past a and b and rods that share a
  // point overlap at the joint.
  const Vec3 d = b - a;
  const float length = glm::length(d);
  AddToolPart(scene, parent, name,
              primitives::Capsule(radius, length + 2.0f * radius, segments, 2, name), color,
              (a + b) * 0.5f, engine::math::FromToRotation(engine::math::kUp, d / length));
}

// A flattened ball: `size` is its full extent along each axis.
void Lozenge(engine::Scene& scene, engine::Object& parent, const char* name, const Vec3& centre,
             const Vec3& size, const Color& color)
{
  // A sphere of radius 0.5 is one unit across, so the scale set below is directly the finished
  // size.
  auto& part =
      AddToolPart(scene, parent, name, primitives::Sphere(0.5f, 14, 8, name), color, centre);
  part.object().transform().SetLocalScale(size);
}

// The point of an arc in the xy plane around `centre` at `angle` (radians): 0 on its left, pi/2
// on its top.
Vec3 OnArc(const Vec3& centre, float radius, float angle)
{
  return centre + Vec3(-std::cos(angle), std::sin(angle), 0.0f) * radius;
}
} // namespace

void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius)
{
  const Vec3 up = glm::normalize(axis);
  // No child frame here: each capsule gets the rotation itself, and its centre is measured along
  // the normalized axis.
  const engine::Quat along = engine::math::FromToRotation(engine::math::kUp, up);
  const auto part =
      [&](const char* name, float from, float length, float radius, const Color& color)
  {
    // `from` is the lower end and the mesh is placed by its centre, hence the half length. With
    // from 0 and length 0.1 the centre lies 0.05 up the axis.
    AddToolPart(scene, tool, name, primitives::Capsule(radius, length, 12, 3, name), color,
                up * (from + 0.5f * length), along);
  };
  part("Steel", 0.0f, steelLength, steelRadius, kSteel);
  // Starts before the steel ends, so the two overlap without a gap: for a steel length of 0.1 the
  // grip begins at 0.085.
  part("Grip", steelLength * 0.85f, gripLength, gripRadius, kGrip);
}

void AddScalpelLook(engine::Scene& scene, engine::Object& tool, const Vec3& axis)
{
  engine::Object& f = Frame(scene, tool, axis);
  // The blade's belly curves to the point at the tip.
  Lozenge(scene, f, "Blade", Vec3(0.0012f, 0.011f, 0.0f), Vec3(0.0075f, 0.024f, 0.0008f), kSteel);
  // Its lower end at 0.02 lies inside the blade, which reaches 0.011 + 0.012 = 0.023, and its
  // rounded top runs into the handle, which begins at 0.075 - 0.0425 = 0.0325.
  Rod(scene, f, "Neck", Vec3(0.0f, 0.02f, 0.0f), Vec3(0.0f, 0.032f, 0.0f), 0.0018f, kDarkSteel);
  AddToolPart(scene, f, "Handle", primitives::Box({0.0075f, 0.085f, 0.0024f}, "Handle"), kDarkSteel,
              Vec3(0.0f, 0.075f, 0.0f));
  // Wider and thicker than the handle by 0.0004, so its faces stand 0.0002 proud on each side
  // instead of coinciding with the handle's and flickering.
  AddToolPart(scene, f, "Grip", primitives::Box({0.0079f, 0.045f, 0.0028f}, "Grip"), kGrip,
              Vec3(0.0f, 0.085f, 0.0f));
}

void AddCurvedNeedleLook(engine::Scene& scene, engine::Object& tool, const Vec3& axis)
{
  engine::Object& f = Frame(scene, tool, axis);
  // A half circle standing on the skin from the point (the origin) to the eye.
  constexpr float kRadius = 0.013f;
  constexpr int kPieces = 8;
  // Shifted right by the radius, so that OnArc at angle 0 gives exactly the origin, the needle's
  // point, and at pi gives x = 0.026, the eye.
  const Vec3 centre(kRadius, 0.0f, 0.0f);
  for (int i = 0; i < kPieces; ++i)
  {
    // Each piece covers pi / 8, and a1 of one equals a0 of the next, so the rods join end to end.
    const float a0 = engine::math::kPi * static_cast<float>(i) / kPieces;
    const float a1 = engine::math::kPi * static_cast<float>(i + 1) / kPieces;
    // Thinner towards the point.
    const float radius = i == 0 ? 0.0008f : 0.0014f;
    Rod(scene, f, "Arc", OnArc(centre, kRadius, a0), OnArc(centre, kRadius, a1), radius, kSteel, 8);
  }
  // The thread leaves the eye and falls away in a slack curve.
  constexpr Color kThread{0.42f, 0.16f, 0.58f, 1.0f};
  // The thread's formula gives this same point at t = 0, so the first rod starts at the eye. At t
  // = 1 it ends at (0.056, 0.05, 0.01).
  Vec3 from = OnArc(centre, kRadius, engine::math::kPi);
  for (int i = 1; i <= 6; ++i)
  {
    const float t = static_cast<float>(i) / 6.0f;
    const Vec3 to = Vec3(2.0f * kRadius + 0.03f * t, 0.07f * t - 0.02f * t * t, 0.01f * t * t);
    Rod(scene, f, "Thread", from, to, 0.0009f, kThread, 6);
    from = to;
  }
}

void AddRazorLook(engine::Scene& scene, engine::Object& tool, const Vec3& axis)
{
  engine::Object& f = Frame(scene, tool, axis);
  AddToolPart(scene, f, "Head", primitives::Box({0.034f, 0.006f, 0.01f}, "RazorHead"), kGrip,
              Vec3(0.0f, 0.003f, 0.0f));
  // Spans y from -0.0002 to 0.001, so the edge shows just below the head, and it is 0.001 deeper
  // than the head, so it also shows in front and behind.
  AddToolPart(scene, f, "Blade", primitives::Box({0.032f, 0.0012f, 0.011f}, "RazorBlade"), kSteel,
              Vec3(0.0f, 0.0004f, 0.0f));
  Rod(scene, f, "Neck", Vec3(0.0f, 0.006f, 0.0f), Vec3(0.0f, 0.02f, 0.0f), 0.0025f, kDarkSteel);
  Rod(scene, f, "Handle", Vec3(0.0f, 0.02f, 0.0f), Vec3(0.0f, 0.095f, 0.0f), 0.0045f,
      {0.92f, 0.92f, 0.94f, 1.0f});
  for (int i = 0; i < 4; ++i)
  {
    // Ribs start at 0.04, 0.052, 0.064 and 0.076. Their radius is 0.0004 more than the handle's;
    // at an equal radius they would vanish into it.
    const float y = 0.04f + 0.012f * static_cast<float>(i);
    Rod(scene, f, "Rib", Vec3(0.0f, y, 0.0f), Vec3(0.0f, y + 0.004f, 0.0f), 0.0049f, kGrip);
  }
}

void AddSuctionTipLook(engine::Scene& scene, engine::Object& tool, const Vec3& axis)
{
  engine::Object& f = Frame(scene, tool, axis);
  // The bend is the point (0.004, 0.03, 0), shared with the tube; change it in both rods together.
  Rod(scene, f, "Tip", Vec3(0.0f), Vec3(0.004f, 0.03f, 0.0f), 0.0016f, kSteel, 8);
  Rod(scene, f, "Tube", Vec3(0.004f, 0.03f, 0.0f), Vec3(0.0f, 0.055f, 0.0f), 0.0018f, kSteel, 8);
  Rod(scene, f, "Grip", Vec3(0.0f, 0.055f, 0.0f), Vec3(0.0f, 0.11f, 0.0f), 0.005f,
      {0.78f, 0.88f, 0.92f, 1.0f});
  // Offset in z so that it reaches 0.0062 from the axis, past the grip's radius of 0.005, and
  // shows as a raised button.
  Rod(scene, f, "Thumb", Vec3(0.0f, 0.068f, 0.004f), Vec3(0.0f, 0.074f, 0.004f), 0.0022f,
      {0.85f, 0.2f, 0.2f, 1.0f});
  Rod(scene, f, "Hose", Vec3(0.0f, 0.11f, 0.0f), Vec3(0.03f, 0.16f, -0.02f), 0.0035f,
      {0.9f, 0.92f, 0.9f, 1.0f});
}

void AddPliersHandlesLook(engine::Scene& scene, engine::Object& pliers, const Vec3& from)
{
  // Built straight in the pliers' own coordinates, with y up and no turned frame; `side` mirrors
  // the arm and ring in x.
  for (float side : {-1.0f, 1.0f})
  {
    const Vec3 end = from + Vec3(side * 0.012f, 0.075f, 0.0f);
    Rod(scene, pliers, "Arm", from, end, 0.0022f, kSteel, 8);
    // The finger ring around the arm's end.
    const Vec3 centre = end + Vec3(side * 0.006f, 0.006f, 0.0f);
    constexpr int kPieces = 8;
    for (int i = 0; i < kPieces; ++i)
    {
      // The last piece ends at 2 pi, which closes the ring. The arm's end lies about 0.0085 from
      // the ring's centre, close enough to its 0.008 radius for the rods to touch.
      const float a0 = 2.0f * engine::math::kPi * static_cast<float>(i) / kPieces;
      const float a1 = 2.0f * engine::math::kPi * static_cast<float>(i + 1) / kPieces;
      Rod(scene, pliers, "Ring", centre + Vec3(std::cos(a0), std::sin(a0), 0.0f) * 0.008f,
          centre + Vec3(std::cos(a1), std::sin(a1), 0.0f) * 0.008f, 0.0018f, kGrip, 6);
    }
  }
}

namespace
{
// The staple's crown stands this far over the skin, its legs reach this far under it.
constexpr float kCrownHeight = 0.0015f;
constexpr float kLegDepth = 0.0035f;
// Below this span (the first touch, ends together) the staple is drawn this wide.
constexpr float kShortestStaple = 0.002f;
} // namespace

void StapleLook::Follow()
{
  // Once the part or the frame is gone the staple keeps its last pose; the pieces below are each
  // checked on their own too.
  const StaplePart* p = part.Get();
  engine::Object* f = frame.Get();
  if (!p || !f)
    return;
  const Vec3 a = p->FirstPointPosition();
  const Vec3 b = p->SecondPointPosition();
  Vec3 along = b - a;
  // Only the horizontal direction counts, so ends at different heights don't tilt the staple; it
  // sits at their mean height.
  along.y = 0.0f;
  const float length = glm::length(along);
  // Local x runs from the first end to the second, y is up out of the skin.
  const Vec3 x = length > 1e-6f ? along / length : engine::math::kRight;
  f->transform().SetPosition((a + b) * 0.5f);
  f->transform().SetRotation(engine::math::LookRotation(glm::cross(x, engine::math::kUp)));
  // Ends 0.01 apart give half = 0.005: the crown is scaled to 0.01 and the legs go to x = -0.005
  // and 0.005. Ends that meet give 0.001.
  const float half = 0.5f * std::max(length, kShortestStaple);
  if (engine::Object* c = crown.Get())
    c->transform().SetLocalScale({2.0f * half, 1.0f, 1.0f});
  if (engine::Object* leg = firstLeg.Get())
    leg->transform().SetLocalPosition({-half, 0.0f, 0.0f});
  if (engine::Object* leg = secondLeg.Get())
    leg->transform().SetLocalPosition({half, 0.0f, 0.0f});
}

StapleLook& AddStapleLook(engine::Scene& scene, StaplePart& part, float wireRadius)
{
  auto& look = part.object().AddComponent<StapleLook>();
  look.part = &part;
  look.wireRadius = wireRadius;
  engine::Object& frame = scene.CreateObject("StapleLook", &part.object());
  look.frame = &frame;
  // The crown: a flat steel strip of unit length along x, stretched to the staple's span.
  engine::Object& crown = scene.CreateObject("Crown", &frame);
  // The crown has an object of its own because Follow stretches it in x. The legs hang from the
  // frame instead, so their wire keeps its round section.
  crown.transform().SetLocalPosition({0.0f, kCrownHeight, 0.0f});
  look.crown = &crown;
  AddToolPart(scene, crown, "Wire",
              primitives::Box({1.0f, 0.8f * wireRadius, 2.2f * wireRadius}, "StapleCrown"), kSteel,
              Vec3(0.0f));
  // Each leg bends down at a rounded corner from the crown's end into the skin, slightly inwards,
  // where the skin is pierced.
  const auto leg = [&](const char* name, float side) -> engine::Object&
  {
    // An empty parent for the leg's pieces: Follow moves it in x, and the heights set here stay
    // fixed.
    engine::Object& end = scene.CreateObject(name, &frame);
    AddToolPart(scene, end, "Corner", primitives::Sphere(1.25f * wireRadius, 8, 6, "StapleCorner"),
                kSteel, Vec3(0.0f, kCrownHeight, 0.0f));
    // For side -1 the foot lies at x = +wireRadius, for side 1 at -wireRadius, so both legs lean
    // towards the middle.
    Rod(scene, end, "Wire", Vec3(0.0f, kCrownHeight, 0.0f),
        Vec3(-side * wireRadius, -kLegDepth, 0.0f), wireRadius, kSteel, 8);
    auto& mark = AddToolPart(scene, end, "Puncture", primitives::Sphere(0.5f, 10, 4, "Puncture"),
                             {0.38f, 0.09f, 0.08f, 1.0f}, Vec3(0.0f));
    // Flattens the unit ball into a thin disc at skin level, four wire radii across.
    mark.object().transform().SetLocalScale({4.0f * wireRadius, 0.0006f, 4.0f * wireRadius});
    return end;
  };
  look.firstLeg = &leg("FirstLeg", -1.0f);
  look.secondLeg = &leg("SecondLeg", 1.0f);
  // Poses the staple at once, so it is right before the first LateUpdate. The part, frame, crown
  // and legs must be assigned by now, because Follow reads them.
  look.Follow();
  return look;
}

engine::MeshRenderer& AddToolPart(engine::Scene& scene, engine::Object& parent, const char* name,
                                  std::shared_ptr<engine::Mesh> mesh, const engine::Color& color,
                                  const engine::Vec3& localPosition,
                                  const engine::Quat& localRotation)
{
  // Each part gets its own material, so recolouring one leaves the others as they are. The
  // renderer is returned so that callers can still change its object, as Lozenge does with the
  // scale.
  engine::Object& o = scene.CreateObject(name, &parent);
  o.transform().SetLocalPosition(localPosition);
  o.transform().SetLocalRotation(localRotation);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(std::move(mesh));
  renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
  return renderer;
}

engine::ParticleSystem& AddToolBurst(engine::Scene& scene, engine::Object& parent, const char* name,
                                     const engine::Color& color, float size, int count)
{
  // Only sets the burst up; nothing here starts it. At speed 0.08 for 0.35 seconds a particle
  // covers roughly 0.028 units, so the burst stays near the tip.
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

} // namespace content
