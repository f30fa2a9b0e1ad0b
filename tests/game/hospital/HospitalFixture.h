/*
 * Builds the hospital in SetUp but does not run it, so a derived test can still change saved
 * levels, prices or items before it calls Start. From then on a test acts through Press, the
 * hospital and the controllers, and reads the outcome from the game data, the labels, the items
 * and the camera. The scene owns the objects, and the raw pointers kept here are valid as long as
 * it lives. Floors, items and beds are counted from 0 in code, while object names and log lines
 * count from 1.
 */
#pragma once

// A small hospital for the hospital tests: two floors (each with a wall, two beds with patients,
// items with a mesh, an upgrade button with a label and a coin image), the hospital camera with its
// controller, a scroll controller on the building and the game data, wired as the scene build
// wires them (hooks for the floor of the next patient and the save).

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AssetStore.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Character.h"
#include "game/core/GameData.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/hospital/ScrollController.h"
#include "game/monetisation/AdManager.h"

#include <gtest/gtest.h>
#include <memory>

namespace hospital_test
{

class HospitalFixture : public ::testing::Test
{
protected:
  static inline const engine::Vec3 kBuildingView{0.0f, 4.0f, -15.0f};
  static constexpr float kFloorHeight = 3.0f;

  void SetUp() override
  {
    scene->CreateObject("AdManager").AddComponent<AdManager>();
    scene->CreateObject("BasicRoutineHandler").AddComponent<BasicRoutineHandler>();
    data = &scene->System<AssetStore>().CreateGameData();
    // More entries than the two floors need, all at level 0, so the tests for a short or damaged
    // list set their own.
    data->hospitalFloorUpgrades.assign(30, 0);
    // Enough for the first upgrade (100) or for the one from level 2 to 3 (200), which leave 400
    // and 300.
    data->SetCurrency(500, true);

    engine::Object& cameraObject = scene->CreateObject("HospitalCamera");
    // This position is the view that the camera must come back to after each focus.
    cameraObject.transform().SetPosition(kBuildingView);
    cameraObject.AddComponent<engine::Camera>();
    cameraController = &cameraObject.AddComponent<HospitalCameraController>();

    engine::Object& building = scene->CreateObject("Hospital");
    hospital = &building.AddComponent<HospitalManager>();
    hospital->hospitalCameraController = cameraController;
    scroll = &building.AddComponent<ScrollController>();
    // The building itself is what scrolls, and the floors are its children, so they move along.
    scroll->scrollItem = &building;
    // The range is one floor height downwards. The building starts at 0, its upper end.
    scroll->minY = -3.0f;
    scroll->maxY = 0.0f;
    hospital->hospitalScrollController = scroll;
    // The hook reads the member when it is called, so a test may change the next floor at any
    // time.
    hospital->randomFloorIndex = [this] { return nextFloor; };
    // Counts the saves instead of writing anything.
    hospital->saveGame = [this] { ++saves; };
    for (int f = 0; f < 2; ++f)
      AddFloor(building, f);
  }

  void AddFloor(engine::Object& building, int index)
  {
    engine::Object& o = scene->CreateObject("Floor" + std::to_string(index + 1), &building);
    o.transform().SetLocalPosition({0.0f, kFloorHeight * static_cast<float>(index), 0.0f});
    Floor& floor = o.AddComponent<Floor>();
    floor.wall = &Box(o, "Wall", {0.0f, 1.5f, 3.0f}, {8.0f, 3.0f, 0.2f}, wallMaterial);
    for (int s = 0; s < 2; ++s)
    {
      engine::Object& slot = scene->CreateObject("Patient" + std::to_string(s + 1), &o);
      // The beds lie on either side of the building's middle, x = -1.5 and 1.5, because the camera
      // picks its side by that.
      slot.transform().SetLocalPosition({s == 0 ? -1.5f : 1.5f, 0.0f, 0.0f});
      auto& patient = slot.AddComponent<CharacterController>();
      patient.maleCharacter = &scene->CreateObject("Male", &slot).AddComponent<Character>();
      patient.femaleCharacter = &scene->CreateObject("Female", &slot).AddComponent<Character>();
      floor.patientPositions.emplace_back(&patient);
    }
    engine::Object& items = scene->CreateObject("Items", &o);
    // Item n (1-based) is visible from level n - 1; item 3 shares level 1 with item 2.
    const int unlockLevels[] = {0, 1, 1, 3};
    for (int i = 0; i < 4; ++i)
    {
      engine::Object& item = scene->CreateObject("Item" + std::to_string(i + 1), &items);
      item.transform().SetLocalPosition({-3.0f + 2.0f * static_cast<float>(i), 0.0f, 2.0f});
      // The box is 1 high with its centre at 0.5, so it stands on the item's position, and the
      // centre of an item's bounds is its position plus 0.5 in y.
      Box(item, "Body", {0.0f, 0.5f, 0.0f}, {0.6f, 1.0f, 0.6f}, itemMaterial);
      scene->CreateObject("Sparkle", &item).AddComponent<engine::ParticleSystem>();
      floor.upgradeData.floorItems.emplace_back(&item, unlockLevels[i]);
    }
    // Level 0 -> 1 costs 100, 1 -> 2 a video, 2 -> 3 costs 200, 3 -> 4 costs 300.
    floor.upgradeData.priceList = {100, -1, 200, 300};
    // Pairs the normal wall material with the one shown while the floor is locked.
    floor.lockStateMaterialTableDatas.push_back({wallMaterial, greyWallMaterial});

    engine::Object& button = scene->CreateObject("UpgradeButton", &o);
    button.AddComponent<engine::ui::RectTransform>();
    button.AddComponent<engine::ui::Image>();
    auto& upgrade = button.AddComponent<engine::ui::Button>();
    // The coin image must stay the first child: the tests find it as child 0 of the button.
    scene->CreateObject("CoinIcon", &button).AddComponent<engine::ui::Image>();
    scene->CreateObject("Label", &button).AddComponent<engine::ui::Text>();
    floor.upgradeButton = &upgrade;
    floor.upgradeSprite = {"Coin", {}};
    floor.upgradeDisabledSprite = {"CoinOff", {}};
    floor.upgradeWithVideoSprite = {"Video", {}};
    floor.upgradeWithVideoDisabledSprite = {"VideoOff", {}};
    lockedCanvas.push_back(&scene->CreateObject("LockedCanvas", &o));
    floor.lockedCanvas = lockedCanvas.back();
    floors.push_back(&floor);
    // Added in the same order to the list of the tests and that of the manager, so one index means
    // the same floor in both and in the saved levels.
    hospital->floors.emplace_back(&floor);
  }

  engine::Object& Box(engine::Object& parent, const std::string& name, const engine::Vec3& centre,
                      const engine::Vec3& size, const std::shared_ptr<engine::Material>& material)
  {
    engine::Object& o = scene->CreateObject(name, &parent);
    o.transform().SetLocalPosition(centre);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(content::primitives::Box(size, name));
    // The renderers share the fixture's material objects, which lets a test tell a locked wall
    // from an unlocked one by comparing pointers.
    renderer.SetSharedMaterial(material);
    return o;
  }

  // Set-up, the first frames, Initialize and the first camera step.
  void Start()
  {
    scene->AwakePending();
    scene->Step();
    // What a test wants the floors to start with has to be set before this call, which takes in
    // the saved levels and the tables of prices and unlock levels.
    hospital->Initialize(data);
    scene->Step();
  }

  // Goes through the upgrade table and not through the scene tree, so items that are still hidden
  // are found too.
  engine::Object& Item(int floor, int item) const
  {
    return *floors[static_cast<size_t>(floor)]
                ->upgradeData.floorItems[static_cast<size_t>(item)]
                .first;
  }
  engine::ui::Button& Button(int floor) const
  {
    return *floors[static_cast<size_t>(floor)]->upgradeButton;
  }
  engine::ui::Text& Label(int floor) const
  {
    return *Button(floor).GetComponentInChildren<engine::ui::Text>(true);
  }
  engine::Vec3 CameraPosition() const { return cameraController->transform().position(); }
  // Raises the click event directly, so the handler runs even when the button is not interactable.
  // A press that must have no effect is therefore refused by the code behind the button.
  void Press(int floor) { Button(floor).OnClick.Invoke(); }

  // Declared first and so destroyed last among these members. The materials below are shared, and
  // the renderers keep them for as long as they need them.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(5);
  std::shared_ptr<engine::Material> wallMaterial = std::make_shared<engine::Material>("Wall");
  std::shared_ptr<engine::Material> greyWallMaterial =
      std::make_shared<engine::Material>("WallGrey");
  std::shared_ptr<engine::Material> itemMaterial = std::make_shared<engine::Material>("Item");
  GameData* data = nullptr;
  HospitalCameraController* cameraController = nullptr;
  HospitalManager* hospital = nullptr;
  ScrollController* scroll = nullptr;
  std::vector<Floor*> floors;
  std::vector<engine::Object*> lockedCanvas;
  int nextFloor = 0;
  int saves = 0;
};

} // namespace hospital_test
