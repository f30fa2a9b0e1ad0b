/*
 * Turns the bone data of a level into scene objects and gives the bone stages their settings, tray
 * and hint. BoneLevelData hands ReadBones and BuildBones to the level loader, so the data is read
 * and checked first and built later through BuildLevelBones. That leaves three sets in the wound:
 * tilted dirty pieces, hidden clean ones in the same places and one hidden whole bone, which
 * SinksUnderClosingSkin lowers as the wound closes. ReadBoneStage and BuildBoneStage do the same
 * for a stage's own values, and both work through the shared base types BoneStage and
 * BoneStageSettings.
 */
#include "content/BoneBuilder.h"

#include "content/GameSceneBuilder.h"
#include "content/JsonFields.h"
#include "content/Primitives.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/AssetStore.h"
#include "game/core/Level.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneRepair.h"
#include "game/stages/BoneStageSettings.h"
#include "game/stages/BoneSwap.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <string>

namespace content
{
namespace
{
// The pieces lie this far above the skin, so they show over the wound.
constexpr float kBoneLift = 0.002f;
// Turn of each dirty piece about the skin normal, alternating in sign: a broken bone.
constexpr float kBreakAngle = 9.0f;
// The collider is fatter than the piece, so a finger finds it.
constexpr float kColliderGrow = 1.6f;

engine::Object& AddPiece(engine::Scene& scene, engine::Object& parent, const std::string& name,
                         float radius, float length,
                         const std::shared_ptr<engine::Material>& material)
{
  // The piece gets a mesh and a material but no pose, layer or collider; BuildLevelBones adds
  // those where they are wanted.
  engine::Object& piece = scene.CreateObject(name, &parent);
  auto& renderer = piece.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::Bone(radius, length, name));
  renderer.SetSharedMaterial(material);
  return piece;
}
} // namespace

// The pose is worked out from the wound's present weight each time, not moved step by step, so the
// bone also rises again if the weight falls.
void SinksUnderClosingSkin::Follow()
{
  const Wound* w = wound.Get();
  if (!w)
    return;
  // The weight is stretched so that kCoveredAt counts as fully closed: at 0.45 the bone is 0.45 /
  // 0.9 = half way down, and from 0.9 on the clamp holds it at 1.
  const float closed = std::clamp(w->GetPercentageBlendShapeWeight() / kCoveredAt, 0.0f, 1.0f);
  transform().SetLocalPosition(openPosition + underSkin * closed);
  // The renderer alone is switched, not the object, so a later call with a lower weight can show
  // the bone again.
  if (engine::MeshRenderer* renderer = object().GetComponent<engine::MeshRenderer>())
    renderer->SetEnabled(closed < 1.0f);
}

void BuildLevelBones(engine::Scene& scene, engine::Object& holder, const BonesDefinition& bones,
                     const engine::Vec3& woundPosition, const engine::Quat& woundRotation,
                     int boneLayer, const std::shared_ptr<engine::Material>& dirtyMaterial,
                     const std::shared_ptr<engine::Material>& cleanMaterial, Gameplay& gameplay)
{
  // At least one piece, since the lengths below are divided by this count.
  const int count = std::max(bones.fragmentCount, 1);
  // The parents' local y runs along the wound (the wound's x), their local x across it.
  const engine::Quat alongWound =
      woundRotation * engine::math::FromToRotation(engine::math::kUp, engine::math::kRight);
  const engine::Quat toParent =
      glm::inverse(engine::math::FromToRotation(engine::math::kUp, engine::math::kRight));
  // Turning y onto x also turns x onto minus y, so in the parents' frame the skin's normal comes
  // out along minus x. Offsets and tilts of the pieces have to use this vector, not the parents'
  // y, which runs along the bone.
  const engine::Vec3 skinNormal = toParent * engine::math::kUp; // in the parents' frame
  // Height of a bone's centre line over the skin: with a radius of 0.008 it is 0.010, which leaves
  // the underside 0.002 clear.
  const float height = bones.radius + kBoneLift;
  // Each piece gives up one gap from its share of the bone: 0.12 / 3 - 0.006 = 0.034. The lower
  // bound of one diameter keeps a mesh from getting a zero or negative length when the gaps use up
  // the share.
  const float pieceLength =
      std::max(bones.length / static_cast<float>(count) - bones.gap, 2.0f * bones.radius);

  const auto makeParent = [&](const char* name) -> engine::Object&
  {
    engine::Object& parent = scene.CreateObject(name, &holder);
    parent.transform().SetLocalPosition(woundPosition);
    parent.transform().SetLocalRotation(alongWound);
    return parent;
  };
  engine::Object& dirty = makeParent("DirtyBone");
  engine::Object& clean = makeParent("CleanBone");
  for (int i = 0; i < count; ++i)
  {
    // Centre of the i-th equal share, measured from the middle of the bone: for three pieces over
    // 0.12 that is -0.04, 0 and 0.04. The outer pieces therefore end half a gap short of the whole
    // bone's ends.
    const float along =
        -bones.length * 0.5f + bones.length * (static_cast<float>(i) + 0.5f) / count;
    const engine::Vec3 place = engine::Vec3(0.0f, along, 0.0f) + skinNormal * height;
    const std::string name = "BonePiece" + std::to_string(i + 1);

    engine::Object& broken = AddPiece(scene, dirty, name, bones.radius, pieceLength, dirtyMaterial);
    broken.layer = boneLayer;
    broken.transform().SetLocalPosition(place);
    broken.transform().SetLocalRotation(
        engine::math::AngleAxis(i % 2 == 0 ? kBreakAngle : -kBreakAngle, skinNormal));
    // Height grows by the same amount as the diameter, so the margin is equal on all sides: radius
    // 0.008 becomes 0.0128 and length 0.034 becomes 0.0436, 0.0048 more at each end.
    auto& collider = broken.AddComponent<engine::CapsuleCollider>();
    collider.SetRadius(bones.radius * kColliderGrow);
    collider.SetHeight(pieceLength + 2.0f * bones.radius * (kColliderGrow - 1.0f));
    broken.AddComponent<BoneFragment>();

    engine::Object& whole =
        AddPiece(scene, clean, name + " (Clean)", bones.radius, pieceLength, cleanMaterial);
    // Same place as the dirty piece but with no tilt, collider or layer of its own: it marks where
    // the piece belongs and is not there to be picked.
    whole.transform().SetLocalPosition(place);
    whole.AddComponent<BoneFragment>();
  }
  engine::Object& healthy =
      AddPiece(scene, holder, "HealthyBone", bones.radius, bones.length, cleanMaterial);
  // The whole bone hangs directly under the holder, so its offset is turned by the wound's
  // rotation instead of using skinNormal, which holds just inside the two parents.
  const engine::Vec3 over = woundPosition + woundRotation * engine::math::kUp * height;
  healthy.transform().SetLocalPosition(over);
  healthy.transform().SetLocalRotation(alongWound);
  // Down until its top is a lift under the skin.
  auto& sinks = healthy.AddComponent<SinksUnderClosingSkin>();
  // The reference is taken over here, so gameplay.wound has to be set before the bones are built;
  // with an empty one Follow returns early and the bone stays where it is.
  sinks.wound = gameplay.wound;
  sinks.openPosition = over;
  // The centre starts at radius + lift and travels twice that: from 0.010 down by 0.020 to -0.010,
  // which puts the top of a 0.008 bone at -0.002.
  sinks.underSkin = woundRotation * engine::math::kDown * (2.0f * bones.radius + 2.0f * kBoneLift);
  clean.SetActive(false);
  healthy.SetActive(false);

  gameplay.brokenDirtyBoneParent = &dirty;
  gameplay.brokenCleanBoneParent = &clean;
  gameplay.healthyBone = &healthy;
}

namespace
{
// Reads the values both bone stages share. A rule on a value is tested after the value itself was
// read, so a bad field does not draw a second message about its range.
void ReadBoneStageValues(detail::Fields& f, const StageSettings& shared, BoneStageSettings& s)
{
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  if (LayerMaskField(f, "boneLayer", shared.layers, s.boneLayer))
  {
    // The three rules below test the BoneStage constants, but their messages spell the layers out
    // as 15, 12 and 0; a changed constant needs its message changed too.
    MaskMustInclude(f, "boneLayer", s.boneLayer, shared, "Bone", "the pieces in the wound");
    if (!s.boneLayer.Contains(BoneStage::kCleanOnTrayLayer))
      f.Error("boneLayer", "must include layer 15, where the pieces turned clean lie on the tray");
    if (s.boneLayer.Contains(BoneStage::kDirtyOnTrayLayer))
      f.Error("boneLayer", "must leave out layer 12, where the dirty pieces lie on the tray");
    if (s.boneLayer.Contains(BoneStage::kPlacedLayer))
      f.Error("boneLayer", "must leave out layer 0, where the pieces put back lie");
  }
  if (LayerMaskField(f, "trayLayer", shared.layers, s.trayLayer))
    TrayMaskMustBeTheTray(f, "trayLayer", s.trayLayer, shared);
  LayerMaskField(f, "characterLayer", shared.layers, s.characterLayer);
  if (f.FloatIn("snapRange", s.snapRange, 0.0f, 1.0f) && !(s.snapRange > 0.0f))
    f.Error("snapRange", "must be above 0, or no piece ever snaps back in");
  f.Vector("trayPosition", s.trayPosition);
  if (f.Vector("traySize", s.traySize) &&
      !(s.traySize.x > 0.0f && s.traySize.y > 0.0f && s.traySize.z > 0.0f))
    f.Error("traySize", "every side must be above 0");
}

// Expects settings that passed ReadBoneStageValues: a mask with no layer in it would leave the
// board on its default layer, where the drop casts are not aimed.
void BuildTray(engine::Scene& scene, BoneStage& stage, const BoneStageSettings& settings,
               const std::string& type)
{
  engine::Object& tray = scene.CreateObject(type + "Tray");
  // The board lies on the first layer of the mask the stage's drops are cast against.
  for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
    if (settings.trayLayer.Contains(layer))
    {
      tray.layer = layer;
      break;
    }
  tray.transform().SetPosition(settings.trayPosition);
  auto& renderer = tray.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::Tray(settings.traySize, "BoneTray"));
  renderer.SetSharedMaterial(
      std::make_shared<engine::Material>("BoneTray", engine::Color{0.72f, 0.75f, 0.78f, 1.0f}));
  // The collider has the size of the drawn board, so a drop counts on the tray exactly where the
  // tray is seen.
  tray.AddComponent<engine::BoxCollider>().SetSize(settings.traySize);
  tray.SetActive(false);
  stage.trayTransform = &tray;
  // A child of the board, so pieces put under it move and hide together with the tray.
  stage.bonesAtTrayParent = &scene.CreateObject("BonesAtTray", &tray);
  stage.cleanBoneMaterial = scene.System<AssetStore>().FindMaterial("CleanBoneMaterial");
}
} // namespace

template <class Stage, class Settings>
Stage& BuildBoneStage(engine::Scene& scene, engine::Object* parent, const Settings& settings)
{
  // The class name names both the stage object and its tray, for example "BoneSwap" and
  // "BoneSwapTray".
  const std::string name = engine::DemangledTypeName(typeid(Stage));
  engine::Object& stageObject = scene.CreateObject(name, parent);
  Stage& stage = stageObject.template AddComponent<Stage>();
  stage.settings = settings;
  BuildTray(scene, stage, settings, name);
  return stage;
}
// The template's body is in this source file, so each stage type has to be instantiated here; a
// further bone stage without such a line would fail to link.
template BoneSwap& BuildBoneStage<BoneSwap, BoneSwapSettings>(engine::Scene&, engine::Object*,
                                                              const BoneSwapSettings&);
template BoneRepair& BuildBoneStage<BoneRepair, BoneRepairSettings>(engine::Scene&, engine::Object*,
                                                                    const BoneRepairSettings&);

template <class Settings>
void ReadBoneStage(detail::Fields& f, const StageSettings& shared, Settings& out)
{
  ReadBoneStageValues(f, shared, out);
}
template void ReadBoneStage<BoneSwapSettings>(detail::Fields&, const StageSettings&,
                                              BoneSwapSettings&);
template void ReadBoneStage<BoneRepairSettings>(detail::Fields&, const StageSettings&,
                                                BoneRepairSettings&);

namespace
{
BonesDefinition ReadBones(detail::Fields& f)
{
  BonesDefinition b;
  f.IntIn("fragmentCount", b.fragmentCount, 1, 6);
  f.FloatIn("length", b.length, 0.02f, 0.5f);
  f.FloatIn("radius", b.radius, 0.002f, 0.05f);
  f.FloatIn("gap", b.gap, 0.0f, 0.05f, false);
  // This is the length BuildLevelBones gives a piece, so the content is refused before the lower
  // bound there would eat into the gaps. With the default sizes three pieces get 0.034, above the
  // diameter of 0.016, but six would get 0.02 - 0.006 = 0.014 and are refused.
  if (b.length / static_cast<float>(b.fragmentCount) - b.gap < 2.0f * b.radius)
    f.Error("length", "too short for " + std::to_string(b.fragmentCount) + " pieces of radius " +
                          detail::Fields::Number(b.radius) + " with gaps of " +
                          detail::Fields::Number(b.gap));
  return b;
}

void BuildBones(const GameplayBuild& b, const BonesDefinition& bones)
{
  BuildLevelBones(b.scene, b.holder, bones, b.position, b.rotation, b.context.boneLayer,
                  b.context.dirtyBoneMaterial, b.context.cleanBoneMaterial, b.out);
}
} // namespace

std::optional<HintFrame> BoneHintFrame(const BaseGameplayStage& stage, const Gameplay& gameplay)
{
  // A stage of another type fails the cast and falls through to the wound, as does a bone stage
  // whose pieces are all gone or inactive.
  if (const auto* bones = dynamic_cast<const BoneStage*>(&stage))
    for (const auto& piece : bones->DirtyBoneFragments())
      if (const BoneFragment* p = piece.Get(); p && p->object().activeInHierarchy())
        return HintFrameAlong(p->transform().position(), TowardsScreenLeft(stage));
  return WoundHintFrame(gameplay);
}

HintLook BoneHint()
{
  // The first number runs along the frame's direction and the second is the height above the
  // piece: 0.03 over at 0.004, then up to 0.03, and back at that height so the return does not
  // look like a drag.
  return {.path = {{0.0f, 0.004f, 0.0f},
                   {0.03f, 0.004f, 0.0f},
                   {0.03f, 0.03f, 0.0f},
                   {0.0f, 0.03f, 0.0f}},
          .loopSeconds = 1.6f,
          .pointing = true,
          .frame = BoneHintFrame};
}

LevelDataHooks BoneLevelData()
{
  // No validate hook is given, because ReadBones can check the bone's sizes without knowing the
  // level or the patient.
  return MakeLevelDataHooks<BonesDefinition>("bones", ReadBones, nullptr, BuildBones);
}

} // namespace content
