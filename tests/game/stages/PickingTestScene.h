#pragma once

// The stage test scene with foreign objects in its wound: the glass-picking stage built by the
// registry from the shipped settings, the objects built by the content's shard builder, and the
// tray resting out of view beside the wound. Touches go through `touches` at screen points
// worked out with the camera, as in StageScene.

#include "content/ContentLoader.h"
#include "content/ShardBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"
#include "game/stages/StageTestScene.h"

#include <vector>

namespace stage_test
{

// Two shards leaning across the wound, one each way, 0.1 apart.
inline content::GlassDefinition TwoShards()
{
  content::GlassDefinition glass;
  content::ShardDefinition a;
  a.along = -0.05f;
  a.direction = 90.0f;
  content::ShardDefinition b;
  b.along = 0.05f;
  b.direction = -90.0f;
  b.shape = content::ShardShape::Sliver;
  glass.shards = {a, b};
  return glass;
}

struct PickingSceneOptions
{
  StageSceneOptions scene;
  content::GlassDefinition glass = TwoShards();
  ObjectPickType objectPickType = ObjectPickType::WithTool;
  int pullResistance = 10;
};

// What a stage reported: its finishes, vibrations and progress reports.
struct StageReports
{
  int finished = 0;
  int vibrations = 0;
  std::vector<float> progress;
  engine::Connections connections;

  void Watch(BaseGameplayStage& stage)
  {
    connections += stage.OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
    connections += stage.OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
    connections += stage.OnVibrationRequested.Subscribe([this](HapticPattern) { ++vibrations; });
  }
};

class PickingScene : public StageScene
{
public:
  explicit PickingScene(const PickingSceneOptions& options)
      : StageScene(options.scene), picking(options)
  {
    gameData->objectPickType = static_cast<int>(picking.objectPickType);
    gameData->SetObjectPickingPullResistance(picking.pullResistance);
    engine::Object& stages = scene->CreateObject("PickingStages");
    stage = content::BuildStage<GlassPickingGameplayStage>(*scene, &stages, settings);
    tool = stage->objectPickingWithTool.Get();
    hand = stage->objectPickingWithHand.Get();

    engine::Object& holder = scene->CreateObject("GlassHolder");
    glassParent =
        &content::BuildGlassObjects(*scene, holder, picking.glass, wound->transform().position(),
                                    wound->transform().rotation(), settings.Layer("Glass"));
    trayPoint = &scene->CreateObject("TrayPoint", &holder);
    trayPoint->transform().SetPosition(wound->transform().position() + picking.glass.trayOffset);
    level->gameplays.front().glassParent = glassParent;
    level->gameplays.front().trayPoint = trayPoint;
    scene->AwakePending();
  }

  std::vector<GlassShard*> Shards() const
  {
    std::vector<GlassShard*> out;
    for (const auto& child : glassParent->children())
      if (auto* shard = child->GetComponent<GlassShard>())
        out.push_back(shard);
    return out;
  }
  // The screen point over the middle of an object's collider.
  engine::Vec2 ScreenOfShard(const GlassShard& shard) const
  {
    const auto* collider = shard.GetComponent<engine::BoxCollider>();
    return ScreenOf(shard.transform().TransformPoint(collider->center()));
  }
  // A screen point over the part of the tray that shows at the view's edge.
  engine::Vec2 ScreenOfTray() const
  {
    const engine::Object& tray = *stage->objectPickingWithTool->trayTransform.Get();
    const engine::Transform& t = tray.transform();
    const auto* collider = tray.GetComponent<engine::BoxCollider>();
    const engine::Vec3 scale = t.lossyScale();
    engine::Vec3 side = t.right() * (collider->size().x * 0.3f * scale.x);
    if (side.x < 0.0f)
      side = -side;
    return ScreenOf(t.position() + t.up() * (collider->size().y * 0.5f * scale.y) + side);
  }
  // The camera's flight to the wound (to the pose it already has), so that the by-hand picking
  // takes touches.
  void FlyCameraToWound()
  {
    Step(); // the camera's start (a reset, which would cancel the flight) runs first
    gameCamera->MoveToPoint(wound->transform().position(), options.cameraHeight,
                            engine::Vec3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f, 0.1f, 0.0f, {});
    Step(10);
  }
  // Initialize, level start, gameplay start and the start as the required stage, then `frames`
  // frames for the tray (and the pliers) to arrive.
  void StartPicking(int frames = 70)
  {
    Prepare(*stage);
    if (stage->GetObjectPickType() == ObjectPickType::WithHand)
      FlyCameraToWound();
    Start(*stage);
    Step(frames);
  }

  PickingSceneOptions picking;
  GlassPickingGameplayStage* stage = nullptr;
  ObjectPickingWithTool* tool = nullptr;
  ObjectPickingWithHand* hand = nullptr;
  engine::Object* glassParent = nullptr;
  engine::Object* trayPoint = nullptr;
};

} // namespace stage_test
