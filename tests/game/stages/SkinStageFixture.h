#pragma once

// The operating scene of StageTestScene with the shaving, infection-cleaning and injection
// stages built through the stage registry from the shipped tuning, and the hair field or
// infection of its one gameplay built on demand by the level builders on the flat skin around
// the wound. Tests touch only through the scene's scripted touches.

#include "content/HairBuilder.h"
#include "content/InfectionBuilder.h"
#include "game/stages/HairController.h"
#include "game/stages/HairPart.h"
#include "game/stages/Infection.h"
#include "game/stages/InfectionCleaning.h"
#include "game/stages/InfectionCleaningSettings.h"
#include "game/stages/Injection.h"
#include "game/stages/ShaveGameplayStage.h"
#include "game/stages/StageTestScene.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace stage_test
{

class SkinStageFixture : public ::testing::Test
{
protected:
  // Also a fresh start for each case of a table.
  void SetUp() override
  {
    connections.Clear();
    finished = 0;
    progress.clear();
    vibrationFrames.clear();
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<StageScene>();
    engine::Object& stages = world->scene->CreateObject("SkinStages");
    shave = content::BuildStage<ShaveGameplayStage>(*world->scene, &stages, world->settings);
    cleaning = content::BuildStage<InfectionCleaning>(*world->scene, &stages, world->settings);
    injection = content::BuildStage<Injection>(*world->scene, &stages, world->settings);
    ASSERT_TRUE(shave && cleaning && injection) << "registered";
    for (BaseGameplayStage* stage :
         {static_cast<BaseGameplayStage*>(shave), static_cast<BaseGameplayStage*>(cleaning),
          static_cast<BaseGameplayStage*>(injection)})
    {
      connections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
      connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
      connections += stage->OnVibrationRequested.Subscribe(
          [this](HapticPattern) { vibrationFrames.push_back(world->scene->time().frameCount()); });
    }
    world->scene->AwakePending();
  }

  Gameplay& TheGameplay() { return world->level->gameplays.front(); }

  // A hair field around the wound, its frame on the wound as the level builder puts it.
  HairController& AddHair(const content::HairDefinition& definition)
  {
    HairController& hair =
        content::BuildHair(*world->scene, &world->level->object(), definition, content::FlatSkin());
    hair.transform().SetPosition(world->wound->transform().position());
    hair.transform().SetRotation(world->wound->transform().rotation() *
                                 content::HairFrameInWound());
    TheGameplay().hairController = &hair.object();
    world->scene->AwakePending();
    return hair;
  }

  // Blobs at (along, across) of the wound.
  engine::Object& AddInfections(std::vector<engine::Vec2> positions)
  {
    content::InfectionDefinition definition;
    definition.positions = std::move(positions);
    const auto& tuning = world->settings.Of<InfectionCleaningSettings>();
    engine::Object& group = content::BuildInfections(
        *world->scene, &world->level->object(), definition, world->settings.Layer("Infection"),
        content::MakeInfectionAnimatorController(tuning.idleLength, tuning.suckLength),
        tuning.suckLength, content::FlatSkin());
    group.transform().SetPosition(world->wound->transform().position());
    group.transform().SetRotation(world->wound->transform().rotation());
    TheGameplay().infectionParent = &group;
    world->scene->AwakePending();
    return group;
  }

  // Prepares and starts a stage and steps until its tool is in place.
  void StartAndPlace(BaseGameplayStage& stage, bool isCorrect = true)
  {
    world->Prepare(stage);
    world->Start(stage, isCorrect);
    for (int i = 0; i < 120 && !stage.IsPlaced(); ++i)
      world->Step();
    ASSERT_TRUE(stage.IsPlaced());
  }

  // Prepares and starts a stage, checks that it does not finish while its tool is on the way,
  // and steps the first frame after the tool arrived.
  void StartAndStepPastPlacement(BaseGameplayStage& stage)
  {
    world->Prepare(stage);
    world->Start(stage);
    for (int i = 0; i < 120 && !stage.IsPlaced(); ++i)
    {
      world->Step();
      ASSERT_EQ(finished, 0) << "not before placement";
    }
    ASSERT_TRUE(stage.IsPlaced());
    world->Step();
  }

  // Press at `from`, then move through `points` one step a frame, `framesPerLeg` frames from one
  // to the next; the finger stays down `holdFrames` frames at the end and lifts.
  void DragThrough(engine::Vec2 from, const std::vector<engine::Vec2>& points, int framesPerLeg,
                   int holdFrames)
  {
    world->touches->Press(from);
    engine::Vec2 at = from;
    for (const engine::Vec2& to : points)
    {
      for (int i = 1; i <= framesPerLeg; ++i)
      {
        world->touches->Wait(1);
        world->touches->Move(at + (to - at) * (static_cast<float>(i) / framesPerLeg));
      }
      at = to;
    }
    world->touches->Wait(holdFrames + 1);
    world->touches->Release(at, 0);
  }

  std::unique_ptr<StageScene> world;
  ShaveGameplayStage* shave = nullptr;
  InfectionCleaning* cleaning = nullptr;
  Injection* injection = nullptr;
  engine::Connections connections;
  int finished = 0;
  std::vector<float> progress;
  std::vector<long> vibrationFrames;
};

} // namespace stage_test
