#include "game/core/Character.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <array>

namespace
{
constexpr std::array<const char*, 6> kOperationTriggers{"RightArm", "LeftArm", "RightLeg",
                                                        "LeftLeg",  "Chest",   "Extra"};

void ShowOneAtRandom(engine::Random& random, const std::vector<engine::Ref<engine::Object>>& set)
{
  if (set.empty())
    return;
  const int chosen = random.Range(0, static_cast<int>(set.size()));
  for (size_t i = 0; i < set.size(); ++i)
    if (auto* o = set[i].Get())
      o->SetActive(static_cast<int>(i) == chosen);
}
} // namespace

void Character::Initialize(const CharacterData& characterData)
{
  for (const auto& head : headDatas)
    if (auto* o = head.headObject.Get())
      o->SetActive(head.headName == characterData.headName);
  _skinMaterial = characterData.skinMaterial;
  ShowOneAtRandom(scene().random(), shirts);
  ShowOneAtRandom(scene().random(), pants);
  if (object().activeInHierarchy())
  {
    _lastTrigger = "Empty";
    SetRandomIdle();
  }
}

void Character::SetRandomIdle()
{
  _lastTrigger = scene().random().Range(0, 2) == 0 ? "Idle" : "Breathing";
}

void CharacterController::SetCharacter(const CharacterData& characterData)
{
  Character* male = maleCharacter.Get();
  Character* female = femaleCharacter.Get();
  if (characterData.gender == Gender::Male && male)
  {
    male->object().SetActive(true);
    if (female)
      female->object().SetActive(false);
    _activeCharacter = male;
  }
  else if (characterData.gender == Gender::Female && female)
  {
    female->object().SetActive(true);
    if (male)
      male->object().SetActive(false);
    _activeCharacter = female;
  }
  if (auto* active = _activeCharacter.Get())
    active->Initialize(characterData);
}

void CharacterController::SetTargetTransform(engine::Ref<engine::Object> target)
{
  if (auto* male = maleCharacter.Get())
    male->SetTargetTransform(target);
  if (auto* female = femaleCharacter.Get())
    female->SetTargetTransform(target);
}

void CharacterController::SetOperationAnim(OperationPosition operationPosition)
{
  const auto index = static_cast<size_t>(operationPosition);
  if (auto* active = _activeCharacter.Get(); active && index < kOperationTriggers.size())
    active->SetTrigger(kOperationTriggers[index]);
}

void CharacterController::SetRandomIdleAnim()
{
  if (auto* active = _activeCharacter.Get())
    active->SetTrigger(scene().random().Range(0, 2) == 0 ? "Idle" : "Breathing");
}

void CharacterController::FinishLevel()
{
  if (auto* active = _activeCharacter.Get())
    active->SetTrigger("ThumbsUp");
}
