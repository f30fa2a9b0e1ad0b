/*
 * Gives a test a complete game without asset files: levels are declared first, Build turns them
 * into scene objects and wires the managers to each other, and StartToMenu steps the scene until
 * the menu is reached. Level data comes from the scene's AssetStore, and the same builder makes
 * both the template and the instance of a level, so the two agree in their number of gameplays.
 * The scene owns the objects, and the fixture keeps plain pointers to them for the tests. State
 * changes of the game manager are collected in a list from the end of Build onwards.
 */
#pragma once

// A small game scene built in code for the spine's tests: a GameManager wired to a gameplay
// controller with test stages, a level manager with levels defined here, a two-floor hospital,
// the camera, lights and the loading UI.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/AssetStore.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/Wound.h"
#include "game/ui/UIManager.h"
#include "support/TestGameplayStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace spine_test
{

// Stage names of the test stages, in registration order (stage index 0, 1, 2).
inline const std::vector<std::string> kStageNames{"StageA", "StageB", "StageC"};

// Gameplays of a level, each a list of stage names.
using LevelStages = std::vector<std::vector<std::string>>;

// Builds a level root with one wound for each gameplay, as a child of the given parent. The wounds
// stand at x = 0, 1, 2 and so on at height 1, so a test can tell them apart by position.
inline Level* BuildTestLevel(engine::Object& parent, int id, size_t gameplays)
{
  engine::Scene& scene = parent.scene();
  engine::Object& root = scene.CreateObject("Level" + std::to_string(id), &parent);
  Level& level = root.AddComponent<Level>();
  level.cameraDistance = 1.5f;
  level.cameraOffset = {0.1f, 0.2f};
  // Even IDs give a male patient and odd IDs a female one, so a test chooses the gender through
  // the level ID.
  level.characterData.gender = id % 2 == 0 ? Gender::Male : Gender::Female;
  for (size_t g = 0; g < gameplays; ++g)
  {
    engine::Object& wound = scene.CreateObject("Wound" + std::to_string(g), &root);
    wound.transform().SetLocalPosition({static_cast<float>(g), 1.0f, 0.0f});
    Gameplay gameplay;
    gameplay.wound = &wound.AddComponent<Wound>();
    level.gameplays.push_back(gameplay);
  }
  return &level;
}

class SpineFixture : public ::testing::Test
{
protected:
  // Defines a catalogue level; call before Build().
  LevelData& AddLevel(int id, LevelStages stages)
  {
    LevelData& data = CreateLevelData(id, std::move(stages));
    catalogue.push_back(&data);
    return data;
  }
  // Defines the level that Build hands to the level manager as its test level. It stays out of the
  // catalogue, and a second call replaces the first. Like AddLevel it must come before Build,
  // which reads the pointer once.
  LevelData& SetTestLevel(int id, LevelStages stages)
  {
    testLevel = &CreateLevelData(id, std::move(stages));
    return *testLevel;
  }

  // Creates and wires every object. Call it once per test, since a second call would append the
  // stages again and create a second set of managers.
  void Build()
  {
    scene->CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
    scene->CreateObject("AdManager").AddComponent<AdManager>();
    camera = &scene->CreateObject("GameCamera").AddComponent<GameCamera>();
    camera->positionAtHospitalRoom = {0, 6, -14};
    camera->positionAtOperationRoom = {0, 2, -2};

    engine::Object& controllerObject = scene->CreateObject("GameplayController");
    controller = &controllerObject.AddComponent<GameplayController>();
    for (const auto& name : kStageNames)
    {
      auto& stage = scene->CreateObject(name, &controllerObject).AddComponent<TestGameplayStage>();
      stage.standInFor = name;
      // The ID is one above the stage's index because the list has not grown yet: StageA sees size
      // 0 and gets 1, StageC sees size 2 and gets 3.
      stage.stageId = static_cast<int>(stages.size()) + 1;
      stages.push_back(&stage);
      controller->gameplayStages.emplace_back(&stage);
    }

    referencePoint = &scene->CreateObject("LevelReferencePoint");
    referencePoint->transform().SetPosition({0, 0, 5});
    levels = &scene->CreateObject("LevelManager").AddComponent<LevelManager>();
    levels->levelReferencePoint = referencePoint;
    for (LevelData* data : catalogue)
    {
      // One wound is built for each gameplay in the data, so indexes into the level's gameplays
      // and into its stage lists match.
      data->levelTemplate = BuildTestLevel(*templates, data->ID, data->gameplayStages.size());
      levels->allLevelDatas.emplace_back(data);
    }
    if (testLevel)
    {
      testLevel->levelTemplate =
          BuildTestLevel(*templates, testLevel->ID, testLevel->gameplayStages.size());
      levels->testLevelData = testLevel;
    }

    engine::Object& lightsObject = scene->CreateObject("Lights");
    lights = &lightsObject.AddComponent<LightSwitcher>();
    // The lights are bare objects without a Light component, and both start active. Tests can
    // judge them by their active state.
    lights->hospitalLight = &scene->CreateObject("HospitalLight", &lightsObject);
    lights->operationRoomLight = &scene->CreateObject("OperationRoomLight", &lightsObject);
    lights->gameplayController = controller;

    engine::Object& hospitalObject = scene->CreateObject("Hospital");
    hospital = &hospitalObject.AddComponent<HospitalManager>();
    // Two floors with two patient places each, and every place has both a male and a female
    // character to choose from.
    for (int f = 0; f < 2; ++f)
    {
      engine::Object& floorObject =
          scene->CreateObject("Floor" + std::to_string(f), &hospitalObject);
      Floor& floor = floorObject.AddComponent<Floor>();
      for (int s = 0; s < 2; ++s)
      {
        engine::Object& slot = scene->CreateObject("Patient" + std::to_string(s), &floorObject);
        auto& patient = slot.AddComponent<CharacterController>();
        patient.maleCharacter = &scene->CreateObject("Male", &slot).AddComponent<Character>();
        patient.femaleCharacter = &scene->CreateObject("Female", &slot).AddComponent<Character>();
        floor.patientPositions.emplace_back(&patient);
      }
      hospital->floors.emplace_back(&floor);
    }

    manager = &scene->CreateObject("GameManager").AddComponent<GameManager>();
    manager->levelManager = levels;
    manager->gameplayController = controller;
    manager->gameCamera = camera;
    manager->gameData = data;
    manager->hospitalManager = hospital;
    manager->lightSwitcher = lights;
    // 0 stands for no test level, so a test should not give its test level the ID 0.
    manager->testLevelId = testLevel ? testLevel->ID : 0;
    engine::Object& themes = scene->CreateObject("Themes");
    manager->themes = {&scene->CreateObject("ThemeA", &themes),
                       &scene->CreateObject("ThemeB", &themes)};

    ui = &scene->CreateObject("UIManager").AddComponent<UIManager>();
    ui->gameManager = manager;
    ui->hospitalManager = hospital;

    // Subscribed before the scene's first step, so the changes made while stepping to the menu are
    // recorded too. Each entry holds the handler's two arguments in their order.
    stateConnection = manager->OnGameStateChanged.Subscribe([this](GameState o, GameState n)
                                                            { states.emplace_back(o, n); });
  }

  // Steps until the loading wait is over and the game is in Menu.
  void StartToMenu()
  {
    scene->Step();
    // The limit of 10 seconds of scene time ends the loop if the menu is never reached, so a
    // broken start shows up as a failed assertion and not as a hanging test. The assertion leaves
    // only this function; the calling test carries on after it.
    while (manager->CurrentGameState() != GameState::Menu && scene->time().time() < 10.0f)
      scene->Step();
    ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
  }

  // Finds a test stage by its stage name. An unknown name throws, which fails the test at once,
  // where a null result would crash later.
  TestGameplayStage& Stage(const std::string& name)
  {
    for (auto* s : stages)
      if (s->standInFor == name)
        return *s;
    throw std::runtime_error("no stage " + name);
  }

  // Must stay the first member: the initialisers of templates and data below use the scene, and
  // members are initialised in order of declaration. For the same reason it is destroyed last,
  // after the state connection has gone.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(7);
  engine::Object* templates = MakeTemplates();
  GameData* data = &scene->System<AssetStore>().CreateGameData();
  std::vector<LevelData*> catalogue;
  LevelData* testLevel = nullptr;
  GameCamera* camera = nullptr;
  GameplayController* controller = nullptr;
  std::vector<TestGameplayStage*> stages;
  engine::Object* referencePoint = nullptr;
  LevelManager* levels = nullptr;
  LightSwitcher* lights = nullptr;
  HospitalManager* hospital = nullptr;
  GameManager* manager = nullptr;
  UIManager* ui = nullptr;
  std::vector<std::pair<GameState, GameState>> states;
  // Declared after the list its handler writes to, so it is destroyed before that list.
  engine::Connection stateConnection;

private:
  engine::Object* MakeTemplates()
  {
    engine::Object& t = scene->CreateObject("LevelTemplates");
    // An inactive root makes all templates below it inactive in the hierarchy, whatever their own
    // state, so they take no part in the running scene.
    t.SetActive(false);
    return &t;
  }
  LevelData& CreateLevelData(int id, LevelStages stageNames)
  {
    LevelData& level = scene->System<AssetStore>().CreateLevelData();
    level.ID = id;
    for (const auto& gameplay : stageNames)
    {
      LevelGameplayStage entry;
      for (const auto& name : gameplay)
        entry.gameplayStageData.push_back({name});
      level.gameplayStages.push_back(entry);
    }
    const size_t count = level.gameplayStages.size();
    // ID and count are captured by value, because the function is called after this one has
    // returned. The count is fixed here, so gameplays added to the data afterwards would not reach
    // the instances.
    level.instantiate = [id, count](engine::Object& parent)
    { return BuildTestLevel(parent, id, count); };
    return level;
  }
};

} // namespace spine_test
