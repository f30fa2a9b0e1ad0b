#include "content/PatientBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Character.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace content
{
namespace
{
using engine::Vec3;

// Garments stand this far off the skin.
constexpr float kClothThickness = 0.008f;
constexpr int kSegments = 16;

std::string Key(const char* kind, std::initializer_list<float> values)
{
  std::string key = kind;
  char buffer[32];
  for (float v : values)
  {
    std::snprintf(buffer, sizeof buffer, ":%.4f", static_cast<double>(v));
    key += buffer;
  }
  return key;
}

class PartMaker
{
public:
  PartMaker(engine::Scene& scene, PatientAssets& assets, int colliderLayer)
      : _scene(scene), _assets(assets), _colliderLayer(colliderLayer)
  {
  }

  engine::MeshRenderer& Box(engine::Object* parent, const std::string& name,
                            const BodyLayout::Box& box, std::shared_ptr<engine::Material> material,
                            bool collider)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(box.centre);
    auto mesh = Cached(Key("box", {box.size.x, box.size.y, box.size.z}),
                       [&] { return primitives::Box(box.size, name); });
    if (collider && _colliderLayer >= 0)
    {
      o.layer = _colliderLayer;
      o.AddComponent<engine::BoxCollider>().size = box.size;
    }
    return Draw(o, std::move(mesh), std::move(material));
  }

  engine::MeshRenderer& Limb(engine::Object* parent, const std::string& name,
                             const BodyLayout::Segment& s, float grow,
                             std::shared_ptr<engine::Material> material, bool collider)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    const Vec3 axis = s.b - s.a;
    const float radius = s.radius + grow;
    const float height = glm::length(axis) + 2.0f * radius;
    o.transform().SetLocalPosition((s.a + s.b) * 0.5f);
    o.transform().SetLocalRotation(engine::math::FromToRotation(engine::math::kUp, axis));
    auto mesh = Cached(Key("capsule", {radius, height}),
                       [&] { return primitives::Capsule(radius, height, kSegments, 4, name); });
    if (collider && _colliderLayer >= 0)
    {
      o.layer = _colliderLayer;
      auto& c = o.AddComponent<engine::CapsuleCollider>();
      c.radius = radius;
      c.height = height;
    }
    return Draw(o, std::move(mesh), std::move(material));
  }

  engine::MeshRenderer& Ball(engine::Object* parent, const std::string& name, const Vec3& centre,
                             float radius, const Vec3& scale,
                             std::shared_ptr<engine::Material> material, bool collider)
  {
    engine::Object& o = _scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalScale(scale);
    auto mesh = Cached(Key("sphere", {radius}),
                       [&] { return primitives::Sphere(radius, kSegments, 10, name); });
    if (collider && _colliderLayer >= 0)
    {
      o.layer = _colliderLayer;
      o.AddComponent<engine::SphereCollider>().radius = radius;
    }
    return Draw(o, std::move(mesh), std::move(material));
  }

private:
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
  int _colliderLayer;
};

BodyLayout::Box Grown(const BodyLayout::Box& box, float by)
{
  return {box.centre, box.size + Vec3(2.0f * by)};
}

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
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.02f, -0.012f), r,
               definition.scale * Vec3(1.06f, 1.0f, 1.06f), material, false);
    return;
  case HairStyle::Long:
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.02f, -0.015f), r,
               definition.scale * Vec3(1.08f, 1.02f, 1.08f), material, false);
    parts.Box(&head, "HairBack",
              {centre + Vec3(0.0f, -0.09f, -0.07f), Vec3(2.0f * r, 0.22f, 0.05f)}, material, false);
    return;
  case HairStyle::Bun:
    parts.Ball(&head, "Hair", centre + Vec3(0.0f, 0.02f, -0.012f), r,
               definition.scale * Vec3(1.05f, 1.0f, 1.05f), material, false);
    parts.Ball(&head, "Bun", centre + Vec3(0.0f, 0.09f, -0.09f), r * 0.45f, Vec3(1.0f), material,
               false);
    return;
  }
}
} // namespace

BodyLayout ComputeBodyLayout(const BodyDefinition& body)
{
  BodyLayout l;
  const float h = body.height;
  l.height = h;
  l.backZ = -body.torsoDepth * 0.5f;
  // Heights as shares of the body height, after the usual figure of about seven and a half
  // heads.
  const float ankle = 0.045f * h;
  const float knee = 0.285f * h;
  const float hip = 0.5f * h;
  const float crotch = 0.47f * h;
  const float waist = 0.6f * h;
  const float chestBottom = 0.66f * h;
  const float shoulder = 0.815f * h;
  const float elbow = 0.625f * h;
  const float wrist = 0.485f * h;

  l.headRadius = body.headRadius;
  l.headCentre = Vec3(0.0f, h - body.headRadius * 1.1f, l.backZ + body.torsoDepth * 0.5f);
  const float neckRadius = body.headRadius * 0.45f;
  l.neck = {Vec3(0.0f, shoulder - 0.01f * h, 0.0f),
            Vec3(0.0f, l.headCentre.y - body.headRadius * 0.7f, 0.0f), neckRadius};

  const float torsoTop = shoulder + 0.01f * h;
  l.chest = {
      Vec3(0.0f, (torsoTop + chestBottom) * 0.5f, 0.0f),
      Vec3(body.shoulderWidth - 2.0f * body.armRadius, torsoTop - chestBottom, body.torsoDepth)};
  const float bellyWidth =
      std::min(body.shoulderWidth, body.hipWidth) - 2.0f * body.armRadius * 0.6f;
  l.belly = {Vec3(0.0f, (chestBottom + waist) * 0.5f, -body.torsoDepth * 0.04f),
             Vec3(bellyWidth, chestBottom - waist, body.torsoDepth * 0.92f)};
  l.hips = {Vec3(0.0f, (waist + crotch) * 0.5f - 0.01f * h, -body.torsoDepth * 0.04f),
            Vec3(body.hipWidth, waist - crotch + 0.02f * h, body.torsoDepth * 0.92f)};

  // Limbs lie with their backs on the back plane, so the patient lies flat on the table.
  const float armZ = l.backZ + body.armRadius;
  const float legZ = l.backZ + body.legRadius;
  for (int side = 0; side < 2; ++side)
  {
    const float s = side == 0 ? 1.0f : -1.0f;
    const float shoulderX = s * (body.shoulderWidth * 0.5f - body.armRadius * 0.2f);
    const Vec3 shoulderPoint(shoulderX, shoulder - body.armRadius, armZ);
    const Vec3 elbowPoint(shoulderX + s * 0.02f * h, elbow, armZ);
    const Vec3 wristPoint(shoulderX + s * 0.035f * h, wrist, armZ);
    l.upperArm[side] = {shoulderPoint, elbowPoint, body.armRadius};
    l.forearm[side] = {elbowPoint, wristPoint, body.armRadius * 0.85f};
    l.hand[side] = wristPoint + Vec3(s * 0.004f * h, -0.035f * h, 0.0f);
    const float legX = s * (body.hipWidth * 0.5f - body.legRadius);
    const Vec3 hipPoint(legX, hip - 0.03f * h, legZ);
    const Vec3 kneePoint(legX * 0.92f, knee, legZ);
    const Vec3 anklePoint(legX * 0.88f, ankle + body.legRadius * 0.6f, legZ);
    l.thigh[side] = {hipPoint, kneePoint, body.legRadius};
    l.shin[side] = {kneePoint, anklePoint, body.legRadius * 0.78f};
    l.foot[side] = {Vec3(legX * 0.88f, ankle * 0.5f + 0.01f, legZ + 0.05f * h),
                    Vec3(body.legRadius * 1.3f, ankle + 0.02f, 0.15f * h)};
  }
  l.handRadius = body.armRadius * 1.05f;
  return l;
}

namespace
{
// The chain of segments a limb part runs along, root first.
std::array<const BodyLayout::Segment*, 2> LimbOf(const BodyLayout& l, BodyPart part)
{
  switch (part)
  {
  case BodyPart::RightArm:
    return {&l.upperArm[0], &l.forearm[0]};
  case BodyPart::LeftArm:
    return {&l.upperArm[1], &l.forearm[1]};
  case BodyPart::RightLeg:
    return {&l.thigh[0], &l.shin[0]};
  case BodyPart::LeftLeg:
    return {&l.thigh[1], &l.shin[1]};
  default:
    return {nullptr, nullptr};
  }
}

const BodyLayout::Box* TorsoOf(const BodyLayout& l, BodyPart part)
{
  return part == BodyPart::Chest ? &l.chest : part == BodyPart::Belly ? &l.belly : nullptr;
}
} // namespace

float BodyPartLength(const BodyLayout& layout, BodyPart part)
{
  if (const BodyLayout::Box* box = TorsoOf(layout, part))
    return box->size.y;
  float length = 0.0f;
  for (const BodyLayout::Segment* s : LimbOf(layout, part))
    if (s)
      length += glm::length(s->b - s->a);
  return length;
}

SkinPoint SkinPointOf(const BodyLayout& layout, BodyPart part, float along, float across)
{
  along = engine::math::Clamp01(along);
  SkinPoint p;
  p.normal = engine::math::kForward;
  if (const BodyLayout::Box* box = TorsoOf(layout, part))
  {
    const float top = box->centre.y + box->size.y * 0.5f;
    p.position =
        Vec3(box->centre.x + across, top - along * box->size.y, box->centre.z + box->size.z * 0.5f);
    p.axis = engine::math::kDown;
    p.halfWidth = box->size.x * 0.5f;
    return p;
  }
  const auto limb = LimbOf(layout, part);
  if (!limb[0])
    return p;
  const float first = glm::length(limb[0]->b - limb[0]->a);
  float distance = along * BodyPartLength(layout, part);
  const BodyLayout::Segment* s = limb[0];
  if (distance > first)
  {
    distance -= first;
    s = limb[1];
  }
  const Vec3 axis = engine::math::Normalized(s->b - s->a);
  const Vec3 onAxis = s->a + axis * distance;
  // Sideways on the front of the limb: across the axis, in the body's plane.
  const Vec3 side = engine::math::Normalized(glm::cross(axis, p.normal));
  p.position = onAxis + p.normal * s->radius + side * across;
  p.axis = axis;
  p.halfWidth = s->radius;
  return p;
}

engine::Quat LyingRotation()
{
  // The model's front (+z) faces up and its head (+y) points along the table (+z).
  return engine::math::LookRotation(engine::math::kUp, engine::math::kForward);
}

engine::Vec3 LyingPosition(const PatientDefinition& patient, Gender gender)
{
  const BodyDefinition& body = patient.Model(gender).body;
  return Vec3(0.0f, patient.mattressThickness + body.torsoDepth * 0.5f, -body.height * 0.5f);
}

std::shared_ptr<engine::Material> PatientAssets::Skin(const std::string& name) const
{
  const auto it = skins.find(name);
  return it == skins.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AnimatorController>
MakePatientAnimatorController(const PatientAnimationDefinition& animations)
{
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "PatientAnimator";
  controller->layers.front().defaultState = "Idle";
  controller->AddState("Empty", 0.1f, false);
  controller->AddState("Idle", animations.idleLength, true);
  controller->AddState("Breathing", animations.breathingLength, true);
  for (const char* position : {"RightArm", "LeftArm", "RightLeg", "LeftLeg", "Chest", "Extra"})
  {
    controller->AddTrigger(position);
    controller->AddState(position, animations.operationLength, true);
    controller->AddTriggerTransition("", position, position);
  }
  controller->AddTrigger("ThumbsUp");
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
  assets->animatorController = MakePatientAnimatorController(patient.animations);
  return assets;
}

Character& BuildPatientModel(engine::Scene& scene, engine::Object* parent,
                             const PatientDefinition& patient, Gender gender, PatientAssets& assets,
                             const PatientModelOptions& options)
{
  const ModelDefinition& model = patient.Model(gender);
  const BodyLayout l = ComputeBodyLayout(model.body);
  PartMaker parts(scene, assets, options.colliderLayer);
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

  engine::Object& body = scene.CreateObject("Body", &root);
  skinPart(parts.Limb(&body, "Neck", l.neck, 0.0f, skin, false));
  skinPart(parts.Box(&body, "Chest", l.chest, skin, true));
  skinPart(parts.Box(&body, "Belly", l.belly, skin, true));
  skinPart(parts.Box(&body, "Hips", l.hips, skin, true));
  // The head's collider belongs to the body, so it stays with whichever head is shown.
  if (options.colliderLayer >= 0)
  {
    engine::Object& headCollider = scene.CreateObject("HeadCollider", &body);
    headCollider.layer = options.colliderLayer;
    headCollider.transform().SetLocalPosition(l.headCentre);
    headCollider.AddComponent<engine::SphereCollider>().radius = l.headRadius;
  }
  const char* sides[2] = {"Right", "Left"};
  for (int side = 0; side < 2; ++side)
  {
    const std::string s = sides[side];
    skinPart(parts.Limb(&body, s + "UpperArm", l.upperArm[side], 0.0f, skin, true));
    skinPart(parts.Limb(&body, s + "Forearm", l.forearm[side], 0.0f, skin, true));
    skinPart(parts.Ball(&body, s + "Hand", l.hand[side], l.handRadius, Vec3(0.8f, 1.2f, 0.55f),
                        skin, true));
    skinPart(parts.Limb(&body, s + "Thigh", l.thigh[side], 0.0f, skin, true));
    skinPart(parts.Limb(&body, s + "Shin", l.shin[side], 0.0f, skin, true));
    skinPart(parts.Box(&body, s + "Foot", l.foot[side], skin, true));
  }

  engine::Object& heads = scene.CreateObject("Heads", &root);
  for (size_t i = 0; i < model.heads.size(); ++i)
  {
    const HeadDefinition& definition = model.heads[i];
    engine::Object& head = scene.CreateObject(
        "Head" + std::to_string(static_cast<int>(definition.headName) + 1), &heads);
    skinPart(parts.Ball(&head, "Face", l.headCentre, l.headRadius,
                        definition.scale * Vec3(1.0f, 1.1f, 1.0f), skin, false));
    skinPart(parts.Ball(&head, "Nose",
                        l.headCentre + Vec3(0.0f, -0.01f, l.headRadius * definition.scale.z),
                        l.headRadius * 0.16f, Vec3(1.0f), skin, false));
    for (float s : {1.0f, -1.0f})
      parts.Ball(&head, s > 0.0f ? "RightEye" : "LeftEye",
                 l.headCentre + Vec3(s * l.headRadius * 0.36f, l.headRadius * 0.22f,
                                     l.headRadius * definition.scale.z * 0.9f),
                 l.headRadius * 0.11f, Vec3(1.0f), assets.eyes, false);
    auto hair = std::make_shared<engine::Material>(
        std::string(gender == Gender::Female ? "Female" : "Male") + "Hair" + std::to_string(i + 1),
        definition.hairColor);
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
    parts.Box(&shirt, "Chest", Grown(l.chest, kClothThickness), material, false);
    parts.Box(&shirt, "Belly", Grown(l.belly, kClothThickness), material, false);
    for (int side = 0; side < 2 && definition.sleeves != Sleeves::None; ++side)
    {
      BodyLayout::Segment sleeve = l.upperArm[side];
      if (definition.sleeves == Sleeves::Short)
        sleeve.b = engine::math::Lerp(sleeve.a, sleeve.b, kShortSleeveShare);
      parts.Limb(&shirt, std::string(sides[side]) + "Sleeve", sleeve, kClothThickness, material,
                 false);
      if (definition.sleeves == Sleeves::Long)
        parts.Limb(&shirt, std::string(sides[side]) + "Cuff", l.forearm[side], kClothThickness,
                   material, false);
    }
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
    parts.Box(&pants, "Hips", Grown(l.hips, kClothThickness), material, false);
    for (int side = 0; side < 2; ++side)
    {
      BodyLayout::Segment leg = l.thigh[side];
      if (definition.length == LegLength::Short)
        leg.b = engine::math::Lerp(leg.a, leg.b, kShortPantsShare);
      parts.Limb(&pants, std::string(sides[side]) + "Leg", leg, kClothThickness, material, false);
      if (definition.length == LegLength::Long)
        parts.Limb(&pants, std::string(sides[side]) + "Shin", l.shin[side], kClothThickness,
                   material, false);
    }
    if (i != 0 && !options.allVariantsShown)
      pants.SetActive(false);
    character.pants.emplace_back(&pants);
    character.clothMaterials.push_back(material);
  }
  return character;
}

} // namespace content
