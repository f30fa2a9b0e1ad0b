/*
 * Hands out a floor's patients in turn and overwrites item unlock levels with new ones.
 */
#include "game/hospital/Floor.h"

#include "game/core/Character.h"

void Floor::UpgradeData::UpdateItemsUnlockLevel(const std::vector<int>& newUnlockLevels)
{
  // Surplus values are ignored; the list keeps its length.
  for (size_t i = 0; i < newUnlockLevels.size() && i < itemUnlockLevels.size(); ++i)
    itemUnlockLevels[i] = newUnlockLevels[i];
}

CharacterController* Floor::GetCurrentPatient() const
{
  if (patientPositions.empty())
    return nullptr;
  return patientPositions[static_cast<size_t>(_currentPatientIndex) % patientPositions.size()]
      .Get();
}

CharacterController* Floor::GetNewCharacterController()
{
  if (patientPositions.empty())
    return nullptr;
  // With three positions, 0 steps to 1 and 2 wraps to 0.
  _currentPatientIndex = (_currentPatientIndex + 1) % static_cast<int>(patientPositions.size());
  return GetCurrentPatient();
}
