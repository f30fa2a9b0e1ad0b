/*
 * Directs the hospital view: it sets up the floors, flies the camera between the building, a
 * patient and a new item, and settles the payment of upgrades. Each flight goes through FlyCamera,
 * and CurrentMenuState records its purpose; when the camera reports arrival, OnCameraFocused uses
 * that state to choose the event to raise. _lastCameraPosition is the shared way back: the focus
 * methods save it and FocusBackToOriginalPosition flies to it. Initialize has to run before any of
 * this, since it connects the camera's arrival and the floors' upgrade callback.
 */
#include "game/hospital/HospitalManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/core/Character.h"
#include "game/core/Coins.h"
#include "game/core/DebugShapes.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/ScrollController.h"
#include "game/monetisation/AdManager.h"

#include <cmath>
#include <numbers>

namespace
{
// Both parameters are taken by value because they live on in the coroutine while it waits, long
// after the caller's own variables are gone.
engine::Routine CallAfter(float seconds, std::function<void()> callback)
{
  co_await engine::WaitForSeconds{seconds};
  callback();
}

std::string Where(const engine::Vec3& p)
{
  char text[64];
  // The size limit cuts off very long numbers instead of writing past the buffer.
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}
} // namespace

void HospitalManager::Start()
{
  // A video becoming ready can turn an unaffordable price into a video offer, so the buttons are
  // worked out again.
  _connections += AdManager::OnRewardedReady.Subscribe([this] { UpdateUpgradeButtons(); });
}

void HospitalManager::ConnectGameState(engine::Event<GameState, GameState>& onGameStateChanged)
{
  _connections += onGameStateChanged.Subscribe([this](GameState oldState, GameState newState)
                                               { OnGameStateChanged(oldState, newState); });
}

void HospitalManager::Initialize(engine::Ref<GameData> gameData)
{
  _gameData = gameData;
  GameData* data = _gameData.Get();
  if (!data)
    return;
  // Prices and unlock levels go in before Floor::Initialize, which already uses them to show the
  // items and the button. Floors beyond the end of a list keep the values they have.
  for (size_t i = 0; i < floors.size() && i < data->hospitalFloorUpgradePriceList.size(); ++i)
    if (Floor* floor = floors[i].Get())
      floor->upgradeData.UpdatePriceList(data->hospitalFloorUpgradePriceList[i]);
  for (size_t i = 0; i < floors.size() && i < data->hospitalFloorItemsUnlockLevelList.size(); ++i)
    if (Floor* floor = floors[i].Get())
      floor->upgradeData.UpdateItemsUnlockLevel(data->hospitalFloorItemsUnlockLevelList[i]);

  HospitalCameraController* camera = hospitalCameraController.Get();
  engine::Ref<engine::Object> cameraObject(camera ? &camera->object() : nullptr);
  engine::Ref<LevelManager> levels = levelManager;
  engine::Random& random = scene().random();
  // Picks a random level and lends out its template's character; null when there are no levels or
  // the chosen one has no template. The floors call it only during InitializeCharacters and do not
  // keep it.
  auto randomCharacter = [levels, &random]() -> const CharacterData*
  {
    const LevelManager* manager = levels.Get();
    if (!manager || manager->allLevelDatas.empty())
      return nullptr;
    const int last = static_cast<int>(manager->allLevelDatas.size()) - 1;
    const LevelData* level =
        manager->allLevelDatas[static_cast<size_t>(random.RangeInclusive(0, last))].Get();
    return level && level->levelTemplate ? &level->levelTemplate->characterData : nullptr;
  };
  for (size_t i = 0; i < floors.size(); ++i)
    if (Floor* floor = floors[i].Get())
    {
      floor->Initialize(static_cast<int>(i), _gameData, *this,
                        [this](Floor& f, engine::Object* item, int spent)
                        { OnFloorUpgraded(f, item, spent); });
      floor->InitializeCharacters(cameraObject, randomCharacter);
    }
  if (ScrollController* scroll = hospitalScrollController.Get())
    scroll->EnableScrolling(true);
  // Only the end of the move is listened to; FlyCamera gives the rotation the same duration.
  if (camera)
    _connections += camera->OnMoveCompleted.Subscribe([this] { OnCameraFocused(); });
  _connections += data->OnCurrencyChanged.Subscribe([this](int, int) { UpdateUpgradeButtons(); });
  // A return position is needed even before the first focus, because entering the menu flies back
  // to it.
  if (camera)
    _lastCameraPosition = camera->transform().position();
  CurrentMenuState = MenuState::Default;
}

void HospitalManager::OnGameStateChanged(GameState, GameState newState)
{
  // The camera object is switched on before the flight back is started below, and is off in all
  // states but these two.
  if (HospitalCameraController* camera = hospitalCameraController.Get())
    camera->object().SetActive(newState == GameState::Menu || newState == GameState::Finish);
  if (newState == GameState::Menu)
    FocusBackToOriginalPosition();
}

void HospitalManager::FlyCamera(const engine::Vec3& position, const engine::Quat& rotation,
                                float time)
{
  HospitalCameraController* camera = hospitalCameraController.Get();
  if (!camera)
    return;
  camera->SetPositionData(position, time);
  camera->SetRotationData(rotation, time);
  // The projection change has its own duration, independent of the flight's.
  camera->SetPerspectiveRate(1.0f, kPerspectiveTime);
}

void HospitalManager::FocusToPatient()
{
  HospitalCameraController* camera = hospitalCameraController.Get();
  if (camera)
    _lastCameraPosition = camera->transform().position();
  // Without a chooser the first floor is used. An index out of range or an empty slot ends in the
  // warning below, with no flight and the menu state unchanged.
  const int index = randomFloorIndex ? randomFloorIndex() : 0;
  Floor* floor =
      index >= 0 && static_cast<size_t>(index) < floors.size() ? floors[index].Get() : nullptr;
  if (!floor)
  {
    engine::Log::Warning("HospitalManager: no floor " + std::to_string(index) +
                         " for the next patient");
    return;
  }
  CharacterController* patient = floor->GetCurrentPatient();
  const LevelManager* levels = levelManager.Get();
  const LevelData* level = levels ? levels->CurrentLevelData() : nullptr;
  // The patient takes the operating pose of the level about to be played; without level data it
  // keeps its present animation.
  if (patient && level && level->levelTemplate)
    patient->SetOperationAnim(level->levelTemplate->characterData.operationPosition);
  // Remembered so that FocusBackToOriginalPosition can return this patient to an idle animation.
  _lastCharacterController = patient;

  const engine::Vec3 p = floor->GetCurrentPatientPosition();
  // The camera stands one unit further out on the patient's side of the hospital. With the
  // hospital at x = 0 and a patient at (2, 3, 0), it goes to (3, 4.25, -2.5) and looks at (2,
  // 3.75, 0).
  const float side = p.x > transform().position().x ? 1.0f : -1.0f;
  const engine::Vec3 target(p.x + side, p.y + 1.25f, p.z - 2.5f);
  const engine::Vec3 lookAt = p + engine::Vec3(0.0f, 0.75f, 0.0f);
  engine::Log::Info("HospitalManager: focus on the patient of floor " + std::to_string(index + 1) +
                    " at " + Where(p));
  FlyCamera(target, engine::math::LookRotation(lookAt - target), kPatientFlightTime);
  if (ScrollController* scroll = hospitalScrollController.Get())
    scroll->EnableScrolling(false);
  // Setting the state after FlyCamera is early enough: the flight is only recorded there, and
  // arrival is reported from a later late step.
  CurrentMenuState = MenuState::FocusToPatient;
}

void HospitalManager::FocusBackToOriginalPosition()
{
  if (CharacterController* patient = _lastCharacterController.Get())
    patient->SetRandomIdleAnim();
  // Level progress may have moved on since the last look at the building, so each floor's lock is
  // worked out again.
  for (const auto& ref : floors)
    if (Floor* floor = ref.Get())
      floor->CheckLockState();
  FlyCamera(_lastCameraPosition, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), kBackFlightTime);
  if (ScrollController* scroll = hospitalScrollController.Get())
    scroll->EnableScrolling(true);
  CurrentMenuState = MenuState::Default;
}

Brisk::Bounds HospitalManager::ItemBounds(const engine::Object& item)
{
  // An item with no renderer gets a box of no size at its position; the distance is then 0 and the
  // camera stops about one unit away.
  return Brisk::Helper::RendererBounds(item, true)
      .value_or(Brisk::Bounds{item.transform().position(), engine::Vec3(0.0f)});
}

float HospitalManager::CalculateCameraDistance(const Brisk::Bounds& itemBounds) const
{
  const HospitalCameraController* controller = hospitalCameraController.Get();
  const engine::Camera* camera = controller ? controller->HospitalCamera() : nullptr;
  // The box is treated as the sphere around it, so it fits from whatever direction it is viewed.
  const float r = glm::length(itemBounds.extents());
  const float h =
      (camera ? camera->fieldOfView : 60.0f) * 0.5f * std::numbers::pi_v<float> / 180.0f;
  const float a = camera ? camera->aspect() : 1.0f;
  // A sphere of radius r just fits a cone of half-angle h at r / sin(h); h * a stands in for the
  // horizontal half-angle, and the larger distance satisfies both. With a 60 degree field, aspect
  // 0.5 and r = 1, the height needs 2 and the width about 3.86, so 3.86 is used.
  return std::max(r / std::sin(h * a), r / std::sin(h));
}

void HospitalManager::FocusToUnlockedItem(Floor& floor, engine::Object& item)
{
  HospitalCameraController* camera = hospitalCameraController.Get();
  const Brisk::Bounds b = ItemBounds(item);
  const engine::Object* wall = floor.wall.Get();
  // The centre of the wall serves as the reference for the viewing angle and the camera's height;
  // a floor without a wall uses its own position.
  const engine::Vec3 w =
      wall ? Brisk::Helper::CalculateCumulativeBounds(*wall).center : floor.transform().position();
  // A second focus during a first keeps the first's return position: the camera is then
  // somewhere on its way to an item, not at the building view.
  if (camera && CurrentMenuState != MenuState::FocusToUnlockedItem)
    _lastCameraPosition = camera->transform().position();
  // The direction runs from a point level with the wall's centre, at the hospital's depth, to the
  // item, so items off to one side are seen at an angle.
  engine::Vec3 d =
      engine::math::Normalized(b.center - engine::Vec3(w.x, w.y, transform().position().z));
  // An item in the middle of its wall is seen straight on, along the camera's rest forward.
  if (glm::length(d) < 0.5f)
    d = engine::Vec3(0.0f, 0.0f, 1.0f);
  const float dist = CalculateCameraDistance(b);
  // Backs off from the item with one unit to spare, then takes the wall's height. Item (2, 1, 5),
  // wall centre (0, 1, 5), hospital depth 0 and distance 3 give a direction of about (0.37, 0,
  // 0.93) and a target of about (0.51, 1, 1.29).
  const engine::Vec3 p = b.center - d * (dist + 1.0f);
  const engine::Vec3 target(p.x, w.y, p.z);
  engine::Log::Info("HospitalManager: focus on " + item.name() + " of floor " +
                    std::to_string(floor.FloorIndex() + 1) + " at " + Where(b.center));
  FlyCamera(target, engine::math::LookRotation(b.center - target), kItemFlightTime);
  // The designer's aids (F3 in the window): the item's box and the line to the camera's target.
  Brisk::Helper::DrawDebugBounds(scene(), b, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, kDebugDuration);
  scene().System<DebugShapes>().AddLine(b.center, target, engine::Color{0.0f, 1.0f, 1.0f, 1.0f},
                                        kDebugDuration);
  if (ScrollController* scroll = hospitalScrollController.Get())
    scroll->EnableScrolling(false);
  // The first focus's timer ends the focus, also when another began in between.
  if (CurrentMenuState != MenuState::FocusToUnlockedItem)
  {
    // The callback may run after the hospital is gone, so it holds a reference and checks it.
    engine::Ref<HospitalManager> self(this);
    auto back = [self]
    {
      if (HospitalManager* hospital = self.Get())
      {
        hospital->_itemFocusReturn.Reset();
        // If the player has gone on to a patient in the meantime, the timer must not pull the
        // camera back.
        if (hospital->CurrentMenuState == MenuState::FocusToUnlockedItem)
          hospital->FocusBackToOriginalPosition();
      }
    };
    // The shared handler runs the timer if there is one; otherwise it runs as this component's own
    // routine.
    if (BasicRoutineHandler* handler = BasicRoutineHandler::Instance())
      _itemFocusReturn = handler->WaitForSeconds(kItemFocusDuration, back);
    else
      _itemFocusReturn = StartRoutine(CallAfter(kItemFocusDuration, back));
  }
  // Set last because both tests above need the previous state to tell a first focus from a second.
  CurrentMenuState = MenuState::FocusToUnlockedItem;
}

void HospitalManager::OnFloorUpgraded(Floor& upgradedFloor,
                                      engine::Object* unlockedEnvironmentObject, int spentCurrency)
{
  engine::Log::Info("HospitalManager: floor " + std::to_string(upgradedFloor.FloorIndex() + 1) +
                    " upgraded to level " +
                    std::to_string(upgradedFloor.upgradeData.CurrentLevel()) + " for " +
                    std::to_string(spentCurrency) + " coins");
  // The item stays hidden until the camera arrives and OnFocusedToUnlockedItem makes the floors
  // show it. A level that unlocks nothing causes no flight.
  if (unlockedEnvironmentObject)
    FocusToUnlockedItem(upgradedFloor, *unlockedEnvironmentObject);
  // The coins are taken here, not in the floor; an upgrade paid with a video arrives with 0 and
  // leaves the balance as it was.
  if (GameData* data = _gameData.Get())
    data->SetCurrency(Coins::Subtract(data->Currency(), spentCurrency), false);
  // Called directly because the level has changed even when no coins were spent. Saving comes
  // after it, so that the new level and the new balance are stored together.
  UpdateUpgradeButtons();
  if (saveGame)
    saveGame();
}

void HospitalManager::OnCameraFocused()
{
  switch (CurrentMenuState)
  {
  case MenuState::Default:
    OnHospitalMenuReady.Invoke();
    break;
  case MenuState::FocusToPatient:
    OnPatientReady.Invoke();
    break;
  case MenuState::FocusToUnlockedItem:
    // Each floor subscribed to this in its Initialize and answers by showing its unlocked items.
    OnFocusedToUnlockedItem.Invoke();
    break;
  }
}

void HospitalManager::UpdateUpgradeButtons()
{
  // All floors are refreshed, not just the upgraded one, because they share one balance: spending
  // on one can put another out of reach.
  for (const auto& ref : floors)
    if (Floor* floor = ref.Get())
      floor->UpdateUpgradeButton();
}
