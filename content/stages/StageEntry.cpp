#include "content/stages/StageEntry.h"

#include "content/Primitives.h"
#include "content/ToolLook.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/GameCamera.h"
#include "game/stages/Wound.h"

#include <array>
#include <cmath>
#include <string_view>

namespace content
{
using namespace detail;

bool LayerMaskField(Fields& f, const char* key, const std::map<std::string, int>& layers,
                    engine::LayerMask& out)
{
  const Value* v = f.Find(key, true);
  if (!v)
    return false;
  if (!v->is_array())
  {
    f.Error(key, "expected an array of layer names, found " + Describe(*v));
    return false;
  }
  uint32_t bits = 0;
  bool ok = true;
  // A bad item is reported and skipped, so one load names each wrong entry.
  for (size_t i = 0; i < v->size(); ++i)
  {
    const std::string path = Indexed(f.Path(key), i);
    const Value& item = (*v)[i];
    if (!item.is_string())
    {
      f.context().Error(path, "expected a layer name, found " + Describe(item));
      ok = false;
      continue;
    }
    const auto it = layers.find(item.get<std::string>());
    if (it == layers.end())
    {
      f.context().Error(path, "\"" + item.get<std::string>() + "\" is not a layer of layers.json");
      ok = false;
      continue;
    }
    // Layers 3 and 5 give 8 | 32 = 40; a repeated name changes nothing.
    bits |= 1u << it->second;
  }
  // An empty array passes too and gives mask 0.
  if (ok)
    out = engine::LayerMask(bits);
  return ok;
}

void MaskMustInclude(Fields& f, const char* key, const engine::LayerMask& mask,
                     const StageSettings& shared, const char* layer, const char* what)
{
  const int number = shared.Layer(layer);
  if (number >= 0 && !mask.Contains(number))
    f.Error(key, std::string("must include the layer \"") + layer + "\", where " + what +
                     " lie: the stage finds nothing to work on");
}

void TrayMaskMustBeTheTray(Fields& f, const char* key, const engine::LayerMask& mask,
                           const StageSettings& shared)
{
  MaskMustInclude(f, key, mask, shared, "Tray", "the tray's board is");
  for (const char* layer : kObjectLayers)
  {
    const int number = shared.Layer(layer);
    if (std::string_view(layer) != "Tray" && number >= 0 && mask.Contains(number))
      f.Error(key, std::string("must leave out the layer \"") + layer +
                       "\": a drop on what lies there would count as on the tray");
  }
}

void ReadToolData(Fields& f, GameplayStageToolData& out, bool required)
{
  if (const Value* tool = f.Find("toolData", required))
  {
    Fields t(*tool, f.Path("toolData"), f.context());
    t.String("toolName", out.toolName);
    t.String("toolIcon", out.toolIcon);
    t.String("toolActivatedIcon", out.toolActivatedIcon);
  }
}

void ReadStageIdentity(Fields& f, StageIdentity& out)
{
  f.Int("stageId", out.stageId);
  ReadToolData(f, out.toolData, true);
}

namespace
{
// The hull of a ball of radius `ra` at `a` and one of `rb` at `b`: a tapering finger bone.
float TaperedCapsuleDistance(const engine::Vec3& p, const engine::Vec3& a, const engine::Vec3& b,
                             float ra, float rb)
{
  const engine::Vec3 ba = b - a;
  const float l2 = glm::dot(ba, ba);
  const float rr = ra - rb;
  const float a2 = l2 - rr * rr;
  const engine::Vec3 pa = p - a;
  const float y = glm::dot(pa, ba);
  const float z = y - l2;
  const engine::Vec3 across = pa * l2 - ba * y;
  const float x2 = glm::dot(across, across);
  const float y2 = y * y * l2;
  const float z2 = z * z * l2;
  const float k = (rr < 0.0f ? -1.0f : 1.0f) * rr * rr * x2;
  if ((z < 0.0f ? -1.0f : 1.0f) * a2 * z2 > k)
    return std::sqrt(x2 + z2) / l2 - rb;
  if ((y < 0.0f ? -1.0f : 1.0f) * a2 * y2 < k)
    return std::sqrt(x2 + y2) / l2 - ra;
  return (std::sqrt(x2 * a2 / l2) + y * rr) / l2 - ra;
}

// A ball on a finger's line. The glove's own axes: x across the back of the hand (the thumb on
// -x), y out of its back, z along the fingers; the palm's middle at the origin.
struct Joint
{
  engine::Vec3 at;
  float radius;
};
using Digit = std::vector<Joint>;

float DigitDistance(const engine::Vec3& p, const Digit& digit)
{
  float d = 1e9f;
  for (size_t i = 0; i + 1 < digit.size(); ++i)
    d = primitives::SmoothUnion(d,
                                TaperedCapsuleDistance(p, digit[i].at, digit[i + 1].at,
                                                       digit[i].radius, digit[i + 1].radius),
                                0.0015f);
  return d;
}

// The palm: a flat rounded slab, a little longer than wide, its back domed.
constexpr engine::Vec3 kPalmHalf{0.0165f, 0.0062f, 0.0175f};
constexpr float kKnuckleZ = 0.016f;
constexpr std::array<float, 4> kKnuckleX{-0.0115f, -0.0038f, 0.0038f, 0.0115f};
constexpr std::array<float, 4> kFingerLength{0.029f, 0.032f, 0.030f, 0.024f};

// The fingers and the thumb of a hand laid flat (a rub, a sweep) or pointing with the index (the
// first finger, on the thumb's side) with the others curled under the palm.
std::vector<Digit> GloveDigits(bool pointing)
{
  std::vector<Digit> digits;
  for (size_t i = 0; i < kKnuckleX.size(); ++i)
  {
    const float x = kKnuckleX[i];
    const float length = kFingerLength[i];
    const Joint knuckle{{x, 0.0f, kKnuckleZ}, 0.0039f};
    if (!pointing || i == 0)
      // Out along z, spreading a little and bending gently towards the palm's side.
      digits.push_back({knuckle,
                        {{x * 1.2f, -0.0008f, kKnuckleZ + length * 0.55f}, 0.0035f},
                        {{x * 1.4f, -0.0030f, kKnuckleZ + length}, 0.0029f}});
    else
      // Curled into a fist: forward, down and back under the palm.
      digits.push_back({knuckle,
                        {{x, -0.0035f, kKnuckleZ + 0.009f}, 0.0037f},
                        {{x, -0.0110f, kKnuckleZ + 0.007f}, 0.0034f},
                        {{x, -0.0120f, kKnuckleZ - 0.001f}, 0.0030f}});
  }
  if (pointing)
    // Tucked along the curled middle finger.
    digits.push_back({{{-0.0130f, -0.0025f, -0.008f}, 0.0048f},
                      {{-0.0195f, -0.0065f, 0.004f}, 0.0041f},
                      {{-0.0130f, -0.0105f, 0.014f}, 0.0034f}});
  else
    // Out to the side, a little below the palm.
    digits.push_back({{{-0.0130f, -0.0020f, -0.010f}, 0.0048f},
                      {{-0.0220f, -0.0025f, 0.000f}, 0.0041f},
                      {{-0.0275f, -0.0035f, 0.011f}, 0.0034f}});
  return digits;
}

// The wrist inside the cuff.
const Digit kWrist{{{0.0f, 0.0f, -0.014f}, 0.0098f}, {{0.0f, 0.0004f, -0.032f}, 0.0102f}};
// The cuff: a short sleeve flaring towards the arm, its rolled edge on the hand's side, cut off
// square at the arm's end (so it reads as a sleeve, not a ball, seen end on).
const Digit kCuffSleeve{{{0.0f, 0.0004f, -0.026f}, 0.0112f}, {{0.0f, 0.0008f, -0.040f}, 0.0124f}};
constexpr float kCuffRollZ = -0.026f;
constexpr float kCuffEndZ = -0.039f;

// How the glove's axes sit in the hand's object: a pointing glove leans forward about x so the
// index points down at the origin, where its tip touches; a flat one lies a little above it.
struct GlovePose
{
  glm::mat3 turn{1.0f};
  engine::Vec3 shift{0.0f};

  engine::Vec3 Out(const engine::Vec3& p) const { return turn * p + shift; }
  engine::Vec3 In(const engine::Vec3& p) const { return glm::transpose(turn) * (p - shift); }
};

GlovePose PoseOf(bool pointing, const std::vector<Digit>& digits)
{
  GlovePose pose;
  if (!pointing)
  {
    pose.shift = {0.0f, kPalmHalf.y + 0.0025f, -0.010f};
    return pose;
  }
  pose.turn = glm::mat3_cast(engine::math::AngleAxis(50.0f, engine::math::kRight));
  const Joint& tip = digits.front().back();
  pose.shift = -(pose.turn * tip.at) + engine::Vec3(0.0f, tip.radius, 0.0f);
  return pose;
}

struct GloveMeshes
{
  primitives::MeshData glove;
  primitives::MeshData cuff;
};

// Polygonises `field` (in the glove's axes) where it lies in the hand's object: over the box
// round `reach` (glove axes, padded) seen through `pose`.
template <class F>
primitives::MeshData GlovePart(const F& field, const GlovePose& pose, const engine::Vec3& low,
                               const engine::Vec3& high)
{
  constexpr float kCell = 0.0007f;
  engine::Vec3 min(1e9f), max(-1e9f);
  for (int corner = 0; corner < 8; ++corner)
  {
    const engine::Vec3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                         corner & 4 ? high.z : low.z};
    min = glm::min(min, pose.Out(p));
    max = glm::max(max, pose.Out(p));
  }
  const engine::Vec3 pad(kCell * 3.0f);
  return primitives::IsosurfaceData([&](const engine::Vec3& p) { return field(pose.In(p)); },
                                    min - pad, max + pad, kCell);
}

GloveMeshes BuildGloveMeshes(bool pointing)
{
  const std::vector<Digit> digits = GloveDigits(pointing);
  const GlovePose pose = PoseOf(pointing, digits);
  const auto glove = [&digits](const engine::Vec3& p)
  {
    float fingers = 1e9f;
    for (const Digit& digit : digits)
      fingers = std::min(fingers, DigitDistance(p, digit));
    float d = primitives::RoundBoxDistance(p, engine::Vec3(0.0f), kPalmHalf, 0.0058f);
    d = primitives::SmoothUnion(
        d, primitives::EllipsoidDistance(p, {0.0f, 0.0012f, 0.0f}, {0.0155f, 0.0062f, 0.0170f}),
        0.003f);
    d = primitives::SmoothUnion(d, DigitDistance(p, kWrist), 0.006f);
    d = primitives::SmoothUnion(d, fingers, 0.0035f);
    return std::max(d, kCuffEndZ + 0.001f - p.z);
  };
  const auto cuff = [](const engine::Vec3& p)
  {
    const engine::Vec2 ring(glm::length(engine::Vec2(p.x, p.y - 0.0004f)) - 0.0114f,
                            p.z - kCuffRollZ);
    return std::max(
        primitives::SmoothUnion(DigitDistance(p, kCuffSleeve), glm::length(ring) - 0.0022f, 0.002f),
        kCuffEndZ - p.z);
  };
  GloveMeshes meshes;
  meshes.glove = GlovePart(glove, pose, {-0.036f, -0.020f, -0.040f}, {0.026f, 0.012f, 0.056f});
  meshes.cuff = GlovePart(cuff, pose, {-0.018f, -0.018f, -0.052f}, {0.018f, 0.018f, -0.022f});
  return meshes;
}

// Each pose is polygonised once; every hand gets meshes of its own made from it.
const GloveMeshes& GloveMeshesOf(bool pointing)
{
  static const GloveMeshes flat = BuildGloveMeshes(false);
  static const GloveMeshes pointer = BuildGloveMeshes(true);
  return pointing ? pointer : flat;
}
} // namespace

engine::Object& AddHintHand(engine::Scene& scene, engine::Object& parent, const HintLook& look)
{
  // One smooth glove (a rounded palm, tapering fingers and thumb, the wrist) in a cuff of a
  // darker shade; seen from above, its back faces the camera and its fingers the screen's top.
  engine::Object& root = scene.CreateObject("Hand", &parent);
  const GloveMeshes& meshes = GloveMeshesOf(look.pointing);
  const engine::Color glove = look.glove;
  const engine::Color cuff{glove.r * 0.75f, glove.g * 0.75f, glove.b * 0.75f, 1.0f};
  AddToolPart(scene, root, "Glove", primitives::MakeMesh(meshes.glove, "HintGlove"), glove,
              engine::Vec3(0.0f));
  AddToolPart(scene, root, "Cuff", primitives::MakeMesh(meshes.cuff, "HintCuff"), cuff,
              engine::Vec3(0.0f));
  return root;
}

HintFrame HintFrameAlong(const engine::Vec3& position, const engine::Vec3& axis)
{
  engine::Vec3 x(axis.x, 0.0f, axis.z);
  x = glm::length(x) > 1e-6f ? glm::normalize(x) : engine::math::kRight;
  return {position, engine::math::LookRotation(glm::cross(x, engine::math::kUp))};
}

std::optional<HintFrame> WoundHintFrame(const Gameplay& gameplay)
{
  const Wound* wound = gameplay.wound.Get();
  if (!wound)
    return std::nullopt;
  const engine::Vec3 centre = wound->transform().position();
  if (!wound->topReferencePoint || !wound->bottomReferencePoint)
    return HintFrameAlong(centre, wound->transform().right());
  return HintFrameAlong(centre, wound->bottomReferencePoint->transform().position() -
                                    wound->topReferencePoint->transform().position());
}

engine::Vec3 TowardsScreenLeft(const BaseGameplayStage& stage)
{
  const GameCamera* camera = stage.GetGameCamera();
  engine::Vec3 left = camera ? -camera->transform().right() : -engine::math::kRight;
  left.y = 0.0f;
  return glm::length(left) > 1e-6f ? glm::normalize(left) : -engine::math::kRight;
}

GestureHint& BuildGestureHint(engine::Scene& scene, const HintLook& look, std::string name)
{
  engine::Object& object = scene.CreateObject(std::move(name));
  GestureHint& hint = object.AddComponent<GestureHint>();
  hint.hand = &AddHintHand(scene, object, look);
  hint.path = look.path;
  hint.loopSeconds = look.loopSeconds;
  object.SetActive(false);
  return hint;
}

StageType WithHint(StageType type, HintLook look)
{
  type.build = [build = std::move(type.build), look = std::move(look),
                name = type.typeName](engine::Scene& scene, engine::Object* parent,
                                      const StageSettings& settings) -> BaseGameplayStage&
  {
    BaseGameplayStage& stage = build(scene, parent, settings);
    stage.hint = &BuildGestureHint(scene, look, name + "Hint").object();
    stage.hintFrame = look.frame;
    return stage;
  };
  return type;
}

} // namespace content
