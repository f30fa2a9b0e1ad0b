#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/GameState.h"
#include "game/core/Helper.h"

#include <functional>
#include <vector>

namespace engine
{
class Object;
}
class CharacterController;
class Floor;
class GameData;
class HospitalCameraController;
class LevelManager;
class ScrollController;
enum class OperationPosition : int32_t;

enum class MenuState : int32_t
{
  Default = 0,
  FocusToPatient = 1,
  FocusToUnlockedItem = 2,
};

// The hospital view between levels: it sets the floors up with the game data's tables, keeps its
// own camera on the building while the menu is shown, flies it to the next patient on Play and to
// an item an upgrade unlocked (and back), pays for upgrades, and tells the UI through three events
// when a flight has arrived. It knows nothing of the UI or the game flow: the scene build wires
// the game state, the floor of the next patient and the save in (see the hooks below).
class HospitalManager : public engine::Component
{
public:
  static constexpr float kPatientFlightTime = 1.0f;
  static constexpr float kItemFlightTime = 0.7f;
  static constexpr float kItemFocusDuration = 3.0f;
  static constexpr float kBackFlightTime = 1.0f;
  static constexpr float kPerspectiveTime = 0.5f;
  // How long the designer's aids of an item focus stay.
  static constexpr float kDebugDuration = 10.0f;

  // Designer-set.
  std::vector<engine::Ref<Floor>> floors; // bottom first
  engine::Ref<HospitalCameraController> hospitalCameraController;
  engine::Ref<ScrollController> hospitalScrollController;
  engine::Ref<LevelManager> levelManager;

  // Wired by the scene build: the floor the next patient lies on, and the save of the game.
  std::function<int()> randomFloorIndex;
  std::function<void()> saveGame;

  MenuState CurrentMenuState = MenuState::Default;

  engine::Event<> OnPatientReady;
  engine::Event<> OnHospitalMenuReady;
  engine::Event<> OnFocusedToUnlockedItem;

  // Follows the game's state changes (the camera runs in Menu and Finish; Menu flies back).
  void ConnectGameState(engine::Event<GameState, GameState>& onGameStateChanged);
  void Initialize(engine::Ref<GameData> gameData);
  bool IsInitialized() const { return static_cast<bool>(_gameData); }

  void FocusToPatient();
  void FocusBackToOriginalPosition();
  void FocusToUnlockedItem(Floor& floor, engine::Object& item);
  void OnFloorUpgraded(Floor& upgradedFloor, engine::Object* unlockedEnvironmentObject,
                       int spentCurrency);
  void OnGameStateChanged(GameState oldState, GameState newState);
  // Distance at which bounds of this size fill the hospital camera's view.
  float CalculateCameraDistance(const Brisk::Bounds& itemBounds) const;
  // The world box of every mesh renderer of `item`, hidden ones included (an item is measured
  // before it is revealed); the empty box at the item's position when it has none.
  static Brisk::Bounds ItemBounds(const engine::Object& item);

  const engine::Vec3& LastCameraPosition() const { return _lastCameraPosition; }

protected:
  void Start() override;

private:
  void OnCameraFocused();
  void UpdateUpgradeButtons();
  void FlyCamera(const engine::Vec3& position, const engine::Quat& rotation, float time);

  engine::Ref<GameData> _gameData;
  engine::Vec3 _lastCameraPosition{0.0f};
  engine::Ref<CharacterController> _lastCharacterController;
  engine::RoutineHandle _itemFocusReturn;
  engine::Connections _connections;
};
