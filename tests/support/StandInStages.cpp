/*
 * Swaps a game scene's stages for scripted ones through a factory callback in the settings, and
 * later picks them back out of the built game.
 */
#include "support/StandInStages.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace testsupport
{

content::GameSceneSettings StandInStageSettings(float finishAfterSeconds)
{
  content::GameSceneSettings settings;
  // The delay is captured by value because the callback outlives this call.
  settings.standInStage = [finishAfterSeconds](engine::Scene& scene, engine::Object* parent,
                                               const std::string& typeName,
                                               int stageIndex) -> BaseGameplayStage&
  {
    TestGameplayStage& stage =
        scene.CreateObject(typeName, parent).AddComponent<TestGameplayStage>();
    stage.standInFor = typeName;
    stage.finishAfterSeconds = finishAfterSeconds;
    // Ids count from one: stage index 0 gets id 1.
    stage.stageId = stageIndex + 1;
    stage.toolData.toolName = typeName;
    return stage;
  };
  return settings;
}

std::vector<TestGameplayStage*> StandInStages(const content::GameScene& game)
{
  std::vector<TestGameplayStage*> stages;
  // An entry that is null or of another type fails the cast and is left out.
  for (const auto& stage : game.standInStages)
    if (auto* test = dynamic_cast<TestGameplayStage*>(stage.Get()))
      stages.push_back(test);
  return stages;
}

} // namespace testsupport
