#pragma once

// The fixture of the two sewing variants' tests: a fresh StageScene with the wound open from the
// start and one variant chosen, counting the sewing stage's finishes and progress reports.

#include "game/stages/StageTestScene.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace stage_test
{
class SewWoundFixture : public ::testing::Test
{
protected:
  // `sewWoundType`: 0 AutoSewWithSpline, 1 StapleTypeStitch. Replaces any earlier scene; the
  // counters keep running across scenes.
  void BuildScene(StageSceneOptions options, int sewWoundType)
  {
    options.wound.isOpenStart = true;
    options.sewWoundType = sewWoundType;
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<StageScene>(std::move(options));
    stage = world->sewWound;
    connections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
    connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
  }

  std::unique_ptr<StageScene> world;
  SewWoundGameplayStage* stage = nullptr;
  engine::Connections connections;
  int finished = 0;
  std::vector<float> progress;
};
} // namespace stage_test
