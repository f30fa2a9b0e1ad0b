#pragma once

#include "content/BoneDefinition.h"
#include "content/ContentLoader.h"
#include "content/StageRegistry.h"
#include "content/StageSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

#include <memory>
#include <optional>

namespace engine
{
class Material;
class Object;
class Scene;
} // namespace engine
class BoneStage;
struct BoneStageSettings;
struct StageSettings;
struct Gameplay;
class Wound;

namespace content
{
struct HintLook;

namespace detail
{
class Fields;
}

// The pieces of the broken bone of one gameplay, under `holder` (the gameplay's object), placed
// in the wound given by its local pose (x along the wound, y the skin's normal):
//   DirtyBone     a piece per fragment ("BonePiece<i>"), each tilted a little so that the bone
//                 reads as broken, with a capsule collider on `boneLayer`
//   CleanBone     hidden, a clean piece per fragment ("BonePiece<i> (Clean)") where the dirty
//                 one lies, straight: the places the pieces snap back to
//   HealthyBone   hidden, the whole bone
// Both parents turn their local y along the wound, so a piece given the clean parent's rotation
// lies along it. The gameplay's bone references are set.
void BuildLevelBones(engine::Scene& scene, engine::Object& holder, const BonesDefinition& bones,
                     const engine::Vec3& woundPosition, const engine::Quat& woundRotation,
                     int boneLayer, const std::shared_ptr<engine::Material>& dirtyMaterial,
                     const std::shared_ptr<engine::Material>& cleanMaterial, Gameplay& gameplay);

// A bone stage (BoneSwap or BoneRepair) under `parent`, with its tray: a board (scene root,
// hidden until it first slides in) on the "Tray" layer with a collider, and the parent of the
// pieces lying on it. The pieces turned clean take the scene's shared "CleanBoneMaterial" (its
// colour is a remote value).
template <class Stage, class Settings>
Stage& BuildBoneStage(engine::Scene& scene, engine::Object* parent, const Settings& settings);

// The values of a bone stage's file after its stageId and toolData. boneLayer must include the
// layer of the pieces turned clean on the tray (15) and leave out those of dirty pieces on the
// tray (12) and of pieces in place (0).
template <class Settings>
void ReadBoneStage(detail::Fields& f, const StageSettings& shared, Settings& out);

// On the healthy bone of a gameplay, which lies over the skin in the open wound: as the wound is
// closed it sinks under the skin, by the share of the wound's fragments closed, until at
// kCoveredAt of them it lies wholly under the skin and is hidden there; the closed skin never
// shows it.
class SinksUnderClosingSkin : public engine::Component
{
public:
  static constexpr float kCoveredAt = 0.9f;

  engine::Ref<Wound> wound;
  // Its local position over the open wound, and its way (local) down under the skin.
  engine::Vec3 openPosition{0.0f};
  engine::Vec3 underSkin{0.0f};

  void Follow();

protected:
  void LateUpdate() override { Follow(); }
};

// The "bones" of a gameplay, which both bone stages work on: read, and built in the wound (see
// BuildLevelBones).
LevelDataHooks BoneLevelData();

// Where a bone stage's hint shows: on the first piece still in the body, its path running
// towards the screen's left edge where the tray comes in; on the wound once none is left.
std::optional<HintFrame> BoneHintFrame(const BaseGameplayStage& stage, const Gameplay& gameplay);
// Both bone stages' hint: drag the first piece out to the tray (press on it, draw it over, lift,
// back), in BoneHintFrame.
HintLook BoneHint();

} // namespace content
