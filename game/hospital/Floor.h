#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class CharacterController;

// One storey of the hospital. Placeholder: it keeps its index, its upgrade tables and its
// patient slots, and hands out patients; lock looks, items and the upgrade button come with the
// hospital issue.
class Floor : public engine::Component
{
public:
  struct UpgradeData
  {
    std::vector<int> priceList;
    // Unlock level per item, in item order.
    std::vector<int> itemUnlockLevels;

    void UpdatePriceList(const std::vector<int>& prices) { priceList = prices; }
    // Items beyond the list keep their unlock level.
    void UpdateItemsUnlockLevel(const std::vector<int>& newUnlockLevels);
  };

  UpgradeData upgradeData;
  // The patients on the floor's beds, in bed order.
  std::vector<engine::Ref<CharacterController>> patientPositions;

  void Initialize(int floorIndex) { _floorIndex = floorIndex; }
  int FloorIndex() const { return _floorIndex; }
  CharacterController* GetCurrentPatient() const;
  // Advances to the next bed (back to the first after the last) and returns its patient.
  CharacterController* GetNewCharacterController();

private:
  int _floorIndex = 0;
  int _currentPatientIndex = 0;
};
