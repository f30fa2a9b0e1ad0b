#pragma once

#include "content/ContentLoader.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
struct AnimatorController;
class Material;
class Mesh;
class Object;
class Scene;
} // namespace engine
class Character;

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

// How the patient lies on the operating table, in the table frame (the world's axes, origin on
// the middle of the table top): on the back, head towards +z, centred along the table.
engine::Quat LyingRotation();
engine::Vec3 LyingPosition(const PatientDefinition& patient, Gender gender);

// The shared assets of every patient model: materials by name and a cache of primitive meshes.
struct PatientAssets
{
  std::map<std::string, std::shared_ptr<engine::Material>> skins;
  std::vector<std::shared_ptr<engine::Material>> shirts;
  std::vector<std::shared_ptr<engine::Material>> pants;
  std::vector<std::shared_ptr<engine::Material>> hair; // one per head of a model, in order
  std::shared_ptr<engine::Material> eyes;
  std::shared_ptr<const engine::AnimatorController> animatorController;
  std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;

  std::shared_ptr<engine::Material> Skin(const std::string& name) const;
};
// Materials and the animation controller for `patient`.
std::shared_ptr<PatientAssets> MakePatientAssets(const PatientDefinition& patient);
// The controller with the triggers and states a Character needs.
std::shared_ptr<engine::AnimatorController>
MakePatientAnimatorController(const PatientAnimationDefinition& animations);

struct PatientModelOptions
{
  std::string name = "Patient";
  // Layer of the body's colliders; negative: no colliders (hospital models).
  int colliderLayer = -1;
  // Leaves every head and garment shown, for a caller that hides all but its choice.
  bool allVariantsShown = false;
};

// One human model under `parent`, standing in its own space (see BodyLayout):
//   <name> (Character, Animator)
//     Body       skin parts (head-less), with colliders when asked
//     Heads      Head1..Head5, each a skin-coloured head with eyes and its hair
//     Shirts     one object per shirt variant (torso shell and sleeves)
//     Pants      one object per pants variant (hips shell and legs)
// Every head, shirt and pants object starts inactive but the first of each; Character.Initialize
// chooses among them. Building activates nothing (activating would set up every component the
// scene has pending, mid-build).
Character& BuildPatientModel(engine::Scene& scene, engine::Object* parent,
                             const PatientDefinition& patient, Gender gender, PatientAssets& assets,
                             const PatientModelOptions& options);

} // namespace content
