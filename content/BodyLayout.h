#pragma once

// The geometry of a patient's body, shared by the patient's build and the content's checks (a
// wound on its body part, the garments that leave it bare, the dirt that bends around a limb).

#include "content/LevelDefinition.h"
#include "content/PatientDefinition.h"
#include "content/SkinSurface.h"
#include "engine/math/Math.h"

namespace content
{

// The body of a patient model as solids, in the model's standing space (feet at y = 0, facing
// +z, the patient's right towards +x, the back on the plane z = backZ). Limbs are capsule
// segments from root to end; index 0 is the right side, 1 the left.
struct BodyLayout
{
  struct Box
  {
    engine::Vec3 centre{0.0f};
    engine::Vec3 size{0.0f};
  };
  struct Segment
  {
    engine::Vec3 a{0.0f};
    engine::Vec3 b{0.0f};
    float radius = 0.0f;
  };
  float height = 0.0f;
  float backZ = 0.0f;
  engine::Vec3 headCentre{0.0f};
  float headRadius = 0.0f;
  Segment neck;
  Box chest;
  Box belly;
  Box hips;
  Segment upperArm[2];
  Segment forearm[2];
  engine::Vec3 hand[2];
  float handRadius = 0.0f;
  Segment thigh[2];
  Segment shin[2];
  Box foot[2];
};

BodyLayout ComputeBodyLayout(const BodyDefinition& body);

// The arms and legs (the chest and belly are flat).
inline bool IsLimb(BodyPart part)
{
  return part != BodyPart::Chest && part != BodyPart::Belly;
}

// How much of the limb segment a short garment covers, from the segment's root: a short sleeve
// of the upper arm, short pants of the thigh. The patient's garments and the check that a
// level's garments leave its wounds bare read the same shares.
constexpr float kShortSleeveShare = 0.55f;
constexpr float kShortPantsShare = 0.7f;

// A point on the skin of a body part (standing space): the point itself, the outward normal, the
// unit direction of the part's axis from root to end there, and the radius (limbs) or half width
// (chest, belly) of the part at that point.
struct SkinPoint
{
  engine::Vec3 position{0.0f};
  engine::Vec3 normal{0.0f, 0.0f, 1.0f};
  engine::Vec3 axis{0.0f, -1.0f, 0.0f};
  float halfWidth = 0.0f;
};
// The front of the part at `along` (0 root .. 1 end, clamped) moved `across` sideways.
SkinPoint SkinPointOf(const BodyLayout& layout, BodyPart part, float along, float across);
// Length of the part from root to end.
float BodyPartLength(const BodyLayout& layout, BodyPart part);

// The skin around a wound on the patient, in the wound's frame (x along it, y across it): the
// front of a limb curves away from the wound's plane, the torso's front is flat; off the part
// there is no skin.
SkinDepth SkinAroundWound(const PatientDefinition& patient, Gender gender,
                          const WoundDefinition& wound);

// How the patient lies on the operating table, in the table frame (the world's axes, origin on
// the middle of the table top): on the back, head towards +z, centred along the table.
engine::Quat LyingRotation();
engine::Vec3 LyingPosition(const PatientDefinition& patient, Gender gender);

} // namespace content
