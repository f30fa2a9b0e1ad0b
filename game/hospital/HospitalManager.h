#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <vector>

class Floor;
class GameData;

enum class MenuState : int32_t
{
  Default = 0,
  FocusToPatient = 1,
  FocusToUnlockedItem = 2,
};

// The hospital view between levels. Placeholder: it holds the floors (bottom first), hands the
// remote price and unlock tables to them and numbers them; camera flights, upgrades and the
// menu events come with the hospital issue.
class HospitalManager : public engine::Component
{
public:
  std::vector<engine::Ref<Floor>> floors;
  MenuState CurrentMenuState = MenuState::Default;

  engine::Event<> OnPatientReady;
  engine::Event<> OnHospitalMenuReady;
  engine::Event<> OnFocusedToUnlockedItem;

  void Initialize(engine::Ref<GameData> gameData);
  bool IsInitialized() const { return static_cast<bool>(_gameData); }

private:
  engine::Ref<GameData> _gameData;
};
