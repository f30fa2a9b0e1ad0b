#include "content/BodyLayout.h"

#include <algorithm>
#include <array>

namespace content
{
using engine::Vec3;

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

// The skin around a wound: the front of a limb curves away from the wound's plane (a cylinder
// of the limb's radius), the torso's front is flat; off the part there is no skin.
SkinDepth SkinAroundWound(const PatientDefinition& patient, Gender gender,
                          const WoundDefinition& wound)
{
  const BodyLayout layout = ComputeBodyLayout(patient.Model(gender).body);
  const SkinPoint skin = SkinPointOf(layout, wound.bodyPart, wound.along, 0.0f);
  const engine::Vec3 along = engine::math::AngleAxis(wound.angle, skin.normal) * skin.axis;
  const engine::Vec3 across = glm::cross(along, skin.normal);
  const engine::Vec3 side = engine::math::Normalized(glm::cross(skin.axis, skin.normal));
  const float halfWidth = skin.halfWidth;
  const bool limb = IsLimb(wound.bodyPart);
  const float woundSide = wound.across;
  return [=](const engine::Vec2& p) -> std::optional<float>
  {
    const float s = woundSide + glm::dot(along * p.x + across * p.y, side);
    if (!limb)
      return std::abs(s) <= halfWidth ? std::optional<float>(0.0f) : std::nullopt;
    // Strands far down the limb's side would stand sideways off the camera's view.
    if (std::abs(s) > halfWidth * 0.85f)
      return std::nullopt;
    return halfWidth - std::sqrt(halfWidth * halfWidth - s * s);
  };
}

} // namespace content
