#pragma once

// The stage test scene with a broken bone in its wound and both bone stages built by the
// content's builders from the shipped settings. The wound runs along world z (so the pieces'
// places differ in z, the one coordinate the snap compares), the drag surface covers only the
// middle of the view (the tray's visible half and the right edge lie off it), and the game
// camera arrives only when a test flies it (Arrive), as the game's flight to the wound does.

#include "content/BoneBuilder.h"
#include "content/StageRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/AssetStore.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneRepair.h"
#include "game/stages/BoneStageSettings.h"
#include "game/stages/BoneSwap.h"
#include "game/stages/StageTestScene.h"

#include <memory>
#include <vector>

namespace bone_test
{

inline stage_test::StageSceneOptions BoneSceneOptions()
{
  stage_test::StageSceneOptions options;
  options.woundYaw = 90.0f;
  return options;
}

class BoneScene : public stage_test::StageScene
{
public:
  explicit BoneScene(int fragmentCount = 3) : StageScene(BoneSceneOptions())
  {
    engine::Object* moveArea = scene->Find("MoveArea");
    moveArea->GetComponent<engine::BoxCollider>()->SetSize({0.24f, 0.1f, 0.5f});
    // The game's shared bone materials, as the game scene makes them.
    dirtyMaterial = scene->System<AssetStore>().CreateMaterial("DirtyBoneMaterial");
    cleanMaterial = scene->System<AssetStore>().CreateMaterial("CleanBoneMaterial");
    bones.fragmentCount = fragmentCount;
    AddBones(level->gameplays.front());
    engine::Object& stages = *scene->Find("Stages");
    // Built as the game builds them, through the stage registry.
    boneSwap = content::BuildStage<BoneSwap>(*scene, &stages, settings);
    boneRepair = content::BuildStage<BoneRepair>(*scene, &stages, settings);
    scene->AwakePending();
  }

  // A second gameplay's bone in the same wound, under its own holder.
  void AddBones(Gameplay& gameplay)
  {
    engine::Object& holder = scene->CreateObject("Bones", &level->object());
    const engine::Transform& w = wound->transform();
    content::BuildLevelBones(*scene, holder, bones, w.position(), w.rotation(),
                             settings.Layer("Bone"), dirtyMaterial, cleanMaterial, gameplay);
  }

  // The game camera's flight to the wound ends (a short one, from where it already is).
  void Arrive()
  {
    Step(); // the camera's own start takes its pose first, which would cut the flight short
    gameCamera->MoveToPoint(wound->transform().position(), options.cameraHeight,
                            engine::Vec3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f, 0.05f, 0.0f, {});
    Step(10);
  }

  static std::vector<engine::Object*> Pieces(engine::Object& parent)
  {
    std::vector<engine::Object*> out;
    for (const auto& child : parent.children())
      out.push_back(child.get());
    return out;
  }

  // A touch that presses at one world point, drags to another and lifts there.
  void Drag(const engine::Vec3& from, const engine::Vec3& to)
  {
    DragAndHold(ScreenOf(from), ScreenOf(to), 12, 2);
    PlayTouches();
    Step(2);
  }
  void Tap(const engine::Vec3& at)
  {
    touches->Tap(ScreenOf(at));
    PlayTouches();
  }

  // A spot on the half of the entered tray that shows, `share` (0..1) of the way along it.
  engine::Vec3 TraySpot(const BoneStage& stage, float share) const
  {
    const engine::Transform& t = stage.trayTransform->transform();
    const float scale = t.localScale().x;
    const engine::Vec3 size = settings.Of<BoneSwapSettings>().traySize * scale;
    return t.position() +
           engine::Vec3(size.x * 0.25f, size.y * 0.5f, size.z * (share - 0.5f) * 0.8f);
  }
  // On the view, right of the drag surface.
  engine::Vec3 OffTheBody() const
  {
    return wound->transform().position() + engine::Vec3(0.17f, 0.0f, 0.0f);
  }

  content::BonesDefinition bones;
  std::shared_ptr<engine::Material> dirtyMaterial;
  std::shared_ptr<engine::Material> cleanMaterial;
  BoneSwap* boneSwap = nullptr;
  BoneRepair* boneRepair = nullptr;
};

} // namespace bone_test
