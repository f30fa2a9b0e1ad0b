#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine
{
class Object;
}

enum class Gender : int32_t
{
  Male = 0,
  Female = 1,
};

enum class HeadName : int32_t
{
  Head1 = 0,
  Head2 = 1,
  Head3 = 2,
  Head4 = 3,
  Head5 = 4,
};

enum class OperationPosition : int32_t
{
  RightArm = 0,
  LeftArm = 1,
  RightLeg = 2,
  LeftLeg = 3,
  Chest = 4,
  Extra = 5,
};

// The patient of a level: part of the level template.
struct CharacterData
{
  Gender gender = Gender::Male;
  HeadName headName = HeadName::Head1;
  std::string skinMaterial; // material name
  OperationPosition operationPosition = OperationPosition::RightArm;
};

struct HeadData
{
  HeadName headName = HeadName::Head1;
  engine::Ref<engine::Object> headObject;
};

// One human model of a patient slot. Placeholder: heads, skin and clothes are switched as the
// real model does; animation triggers are only recorded (LastTrigger) until an animator exists,
// and facing the camera is not done yet.
class Character : public engine::Component
{
public:
  std::vector<HeadData> headDatas;
  std::vector<engine::Ref<engine::Object>> shirts;
  std::vector<engine::Ref<engine::Object>> pants;

  // Shows the level's head, skin and random clothes; restarts the idle animation when the model
  // is active in the scene.
  void Initialize(const CharacterData& characterData);
  void SetTrigger(const std::string& trigger) { _lastTrigger = trigger; }
  void SetTargetTransform(engine::Ref<engine::Object> target) { _target = target; }

  const std::string& LastTrigger() const { return _lastTrigger; }
  const std::string& SkinMaterial() const { return _skinMaterial; }

private:
  void SetRandomIdle();
  engine::Ref<engine::Object> _target;
  std::string _lastTrigger;
  std::string _skinMaterial;
};

// A patient slot of a hospital floor: one male and one female model, one of them shown.
class CharacterController : public engine::Component
{
public:
  engine::Ref<Character> maleCharacter;
  engine::Ref<Character> femaleCharacter;

  void SetCharacter(const CharacterData& characterData);
  void SetTargetTransform(engine::Ref<engine::Object> target);
  void SetOperationAnim(OperationPosition operationPosition);
  void SetRandomIdleAnim();
  void FinishLevel();

  Character* ActiveCharacter() const { return _activeCharacter.Get(); }

private:
  engine::Ref<Character> _activeCharacter;
};
