#pragma once

// A game scene built in code with the real UI (BuildGameUI): a game manager wired to a gameplay
// controller with test stages, levels defined here, a one-floor hospital, the camera, and a
// scripted finger that presses UI buttons through the scene's input and UISystem as a touch
// screen would.

#include "../core/SpineFixture.h"
#include "content/UIBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/AssetStore.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Character.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/Wound.h"
#include "game/ui/MenuPanel.h"
#include "support/TestGameplayStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ui_test
{

// Gameplays of a level, each a list of stage type names.
using LevelStages = std::vector<std::vector<std::string>>;

// Hands the scene the touches a test queued for the next frame, phases as given.
class FrameTouches : public engine::TouchSource
{
public:
  explicit FrameTouches(std::vector<engine::Touch>& next) : _next(next) {}
  std::vector<engine::Touch> Poll() override
  {
    std::vector<engine::Touch> touches;
    touches.swap(_next);
    return touches;
  }

private:
  std::vector<engine::Touch>& _next;
};

// The spine tests' level (one wound per gameplay), with the look these tests expect: camera
// distance 1, no offset, the default patient.
inline Level* BuildLevel(engine::Object& parent, int id, size_t gameplays)
{
  Level* level = spine_test::BuildTestLevel(parent, id, gameplays);
  level->cameraDistance = 1.0f;
  level->cameraOffset = {0.0f, 0.0f};
  level->characterData = CharacterData{};
  return level;
}

class UIFixture : public ::testing::Test
{
protected:
  static inline const engine::Vec3 kHospitalPose{0.0f, 6.0f, -14.0f};
  static inline const engine::Vec3 kOperationPose{0.0f, 2.0f, -2.0f};

  // Stage classes registered with the controller, in this order (stage index 0, 1, ...).
  std::vector<std::string> stageNames{"StageA", "StageB", "StageC"};

  LevelData& AddLevel(int id, LevelStages stages)
  {
    LevelData& level = scene->System<AssetStore>().CreateLevelData();
    level.ID = id;
    for (const auto& gameplay : stages)
    {
      LevelGameplayStage entry;
      for (const auto& name : gameplay)
        entry.gameplayStageData.push_back({name});
      level.gameplayStages.push_back(entry);
    }
    const size_t count = level.gameplayStages.size();
    level.instantiate = [id, count](engine::Object& parent)
    { return BuildLevel(parent, id, count); };
    catalogue.push_back(&level);
    return level;
  }

  // Builds the scene; extra stage components may be registered through `addStages` (called with
  // the controller's object) before the UI is built.
  void Build()
  {
    scene->CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
    scene->CreateObject("AdManager").AddComponent<AdManager>();
    scene->CreateObject("BasicRoutineHandler").AddComponent<BasicRoutineHandler>();
    camera = &scene->CreateObject("GameCamera").AddComponent<GameCamera>();
    camera->positionAtHospitalRoom = kHospitalPose;
    camera->positionAtOperationRoom = kOperationPose;

    engine::Object& controllerObject = scene->CreateObject("GameplayController");
    controller = &controllerObject.AddComponent<GameplayController>();
    for (const auto& name : stageNames)
    {
      auto& stage = scene->CreateObject(name, &controllerObject).AddComponent<TestGameplayStage>();
      stage.standInFor = name;
      stage.stageId = static_cast<int>(controller->gameplayStages.size()) + 1;
      stage.toolData = {name + "Tool", name + "Icon", name + "IconOn"};
      stages.push_back(&stage);
      controller->gameplayStages.emplace_back(&stage);
    }
    if (addStages)
      addStages(controllerObject, *controller);

    engine::Object& templates = scene->CreateObject("LevelTemplates");
    templates.SetActive(false);
    levels = &scene->CreateObject("LevelManager").AddComponent<LevelManager>();
    levels->levelReferencePoint = &scene->CreateObject("LevelReferencePoint");
    for (LevelData* level : catalogue)
    {
      level->levelTemplate = BuildLevel(templates, level->ID, level->gameplayStages.size());
      levels->allLevelDatas.emplace_back(level);
    }

    engine::Object& hospitalObject = scene->CreateObject("Hospital");
    hospital = &hospitalObject.AddComponent<HospitalManager>();
    engine::Object& floorObject = scene->CreateObject("Floor1", &hospitalObject);
    Floor& floor = floorObject.AddComponent<Floor>();
    engine::Object& slot = scene->CreateObject("Patient1", &floorObject);
    auto& patient = slot.AddComponent<CharacterController>();
    patient.maleCharacter = &scene->CreateObject("Male", &slot).AddComponent<Character>();
    patient.femaleCharacter = &scene->CreateObject("Female", &slot).AddComponent<Character>();
    floor.patientPositions.emplace_back(&patient);
    hospital->floors.emplace_back(&floor);
    engine::Object& hospitalCamera = scene->CreateObject("HospitalCamera");
    hospitalCamera.transform().SetPosition(kHospitalPose);
    hospitalCamera.AddComponent<engine::Camera>();
    hospital->hospitalCameraController = &hospitalCamera.AddComponent<HospitalCameraController>();
    hospital->levelManager = levels;

    data = &scene->System<AssetStore>().CreateGameData();
    manager = &scene->CreateObject("GameManager").AddComponent<GameManager>();
    manager->levelManager = levels;
    manager->gameplayController = controller;
    manager->gameCamera = camera;
    manager->gameData = data;
    manager->hospitalManager = hospital;
    hospital->ConnectGameState(manager->OnGameStateChanged);
    hospital->randomFloorIndex = [this] { return manager->RandomFloorIndex(); };
    hospital->saveGame = [this] { manager->SaveGame(); };
    engine::Object& lightsObject = scene->CreateObject("Lights");
    auto& lights = lightsObject.AddComponent<LightSwitcher>();
    lights.hospitalLight = &scene->CreateObject("HospitalLight", &lightsObject);
    lights.operationRoomLight = &scene->CreateObject("OperationRoomLight", &lightsObject);
    lights.gameplayController = controller;
    manager->lightSwitcher = &lights;

    ui = content::BuildGameUI(*scene, *manager, settings);
    scene->System<engine::Input>().UseSource<FrameTouches>(nextTouches);
    inputHandler = &scene->CreateObject("InputHandler").AddComponent<InputHandler>();
    content::ConnectPointerOverUI(*inputHandler);
    stateConnection = manager->OnGameStateChanged.Subscribe([this](GameState, GameState newState)
                                                            { states.push_back(newState); });
    scene->AwakePending();
    RemoteValuesController::LevelList = levelList;
  }

  // Steps until the game is in `state` (at most `seconds` of unscaled time).
  bool StepUntil(GameState state, float seconds = 20.0f)
  {
    const float end = scene->time().unscaledTime() + seconds;
    while (manager->CurrentGameState() != state && scene->time().unscaledTime() < end)
      scene->Step();
    return manager->CurrentGameState() == state;
  }

  // Start-up through the loading wait to the menu, with the disclaimer closed.
  void StartToMenu()
  {
    scene->Step();
    ASSERT_TRUE(StepUntil(GameState::Menu));
    scene->Step();
    Tap(*ui.disclaimerCloseButton);
  }

  engine::Vec2 CenterOf(const engine::Component& element) const
  {
    const auto* rect = element.object().GetComponent<engine::ui::RectTransform>();
    return rect ? rect->ScreenRect().center() : engine::Vec2(0.0f);
  }

  // One finger down at `p` in the next frame, up in the frame after.
  void TapAt(engine::Vec2 p, int fingerId = 0)
  {
    nextTouches = {engine::Touch{fingerId, engine::TouchPhase::Began, p, {}}};
    scene->Step();
    nextTouches = {engine::Touch{fingerId, engine::TouchPhase::Ended, p, {}}};
    scene->Step();
  }
  void Tap(const engine::Component& element) { TapAt(CenterOf(element)); }

  // Steps until `done` holds, at most `seconds` of game time; true when it held.
  template <class Done> bool StepWhileNot(Done&& done, float seconds)
  {
    const float end = scene->time().time() + seconds;
    while (!done() && scene->time().time() < end)
      scene->Step();
    return done();
  }

  // The running required stage finishes at once; false when none runs.
  bool CompleteRunningStage()
  {
    for (auto* stage : stages)
      if (stage->IsActive() && stage->IsCorrectRequriedStage())
        return stage->Complete();
    return false;
  }

  // From the menu, through Play, the stages (finished by hand) and the fade, to the finish panel.
  void PlayToFinishPanel()
  {
    // Play shows once the hospital camera is back at the building.
    ASSERT_TRUE(StepWhileNot([&] { return ui.menuPanel->IsPlayButtonVisible(); }, 1.5f));
    Tap(*ui.playButton);
    ASSERT_TRUE(StepUntil(GameState::Gameplay));
    for (int guard = 0; guard < 3000 && manager->CurrentGameState() == GameState::Gameplay; ++guard)
    {
      CompleteRunningStage();
      scene->Step();
    }
    ASSERT_EQ(manager->CurrentGameState(), GameState::Finish);
    scene->StepSeconds(0.7f);
  }

  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(3);
  std::string levelList = "55.57";
  content::UISettings settings;
  std::function<void(engine::Object&, GameplayController&)> addStages;
  std::vector<LevelData*> catalogue;
  GameCamera* camera = nullptr;
  GameplayController* controller = nullptr;
  std::vector<TestGameplayStage*> stages;
  LevelManager* levels = nullptr;
  HospitalManager* hospital = nullptr;
  GameData* data = nullptr;
  GameManager* manager = nullptr;
  InputHandler* inputHandler = nullptr;
  content::GameUI ui;
  std::vector<engine::Touch> nextTouches;
  std::vector<GameState> states;
  engine::Connection stateConnection;
};

} // namespace ui_test
