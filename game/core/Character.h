#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Animator;
class Material;
class Object;
class Renderer;
} // namespace engine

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
  // Shared: every skin renderer of the model shows this one material. Null keeps the skin the
  // model has.
  std::shared_ptr<engine::Material> skinMaterial;
  OperationPosition operationPosition = OperationPosition::RightArm;
};

struct HeadData
{
  HeadName headName = HeadName::Head1;
  engine::Ref<engine::Object> headObject;
};

// One human model of a patient slot: shows the level's head and skin, wears one shirt and one
// pair of pants drawn at random, plays its animations through `animator` and, once given a
// target, keeps turning about the vertical axis to face it.
//
// The animator's controller must define the triggers "RightArm", "LeftArm", "RightLeg",
// "LeftLeg", "Chest", "Extra" (one per OperationPosition), "ThumbsUp", "Idle", "Breathing" and
// the state "Empty". Without an animator the triggers are only recorded (LastTrigger).
class Character : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<engine::Animator> animator;
  std::vector<HeadData> headDatas;
  std::vector<engine::Ref<engine::Renderer>> skinRenderers;
  std::vector<engine::Ref<engine::Object>> shirts;
  std::vector<engine::Ref<engine::Object>> pants;
  // The garment materials, kept with the model for the renderer; the code does not use them.
  std::vector<std::shared_ptr<engine::Material>> clothMaterials;

  // The animation names, hashed once.
  static const std::array<int, 6>& OperationPositionAnimationHashes();
  static int ThumbsUpHash();
  static int IdleHash();
  static int BreathingHash();
  static int EmptyStateHash();

  // Shows the head named by characterData.headName (and no other), gives every skin renderer
  // the skin material, wears one shirt and one pair of pants at random and, when the model is
  // active in the scene, restarts its animation: state "Empty" at once, then "Idle" or
  // "Breathing".
  void Initialize(const CharacterData& characterData);
  // Sets the object to face and starts facing it.
  void SetTargetTransform(engine::Ref<engine::Object> targetTransform);
  // Fires a trigger on the animator (by hash); recorded as LastTrigger.
  void SetTrigger(int triggerHash);
  // Fires "Idle" or "Breathing", chosen uniformly.
  void SetRandomIdle();

  // The name of the last trigger fired or state played through this component; empty before.
  const std::string& LastTrigger() const { return _lastTrigger; }
  bool IsFacingTarget() const { return _isInitialized; }
  // The skin material last applied.
  const std::shared_ptr<engine::Material>& SkinMaterial() const { return _skinMaterial; }

protected:
  void LateUpdate() override;

private:
  engine::Ref<engine::Object> _targetTransform;
  bool _isInitialized = false;
  // The world rotations of the model and the target at the last turn, and whether that turn
  // left the model as it was.
  bool _turnSettled = false;
  engine::Quat _turnedFrom{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat _turnedTo{1.0f, 0.0f, 0.0f, 0.0f};
  std::string _lastTrigger;
  std::shared_ptr<engine::Material> _skinMaterial;
};

// A patient slot of a hospital floor: one male and one female model, one of them shown.
class CharacterController : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<Character> maleCharacter;
  engine::Ref<Character> femaleCharacter;

  // Male: shows the male model and hides the female one, which becomes active; Female: the
  // reverse. Then the active model is initialised with the data (another gender value keeps the
  // active model).
  void SetCharacter(const CharacterData& characterData);
  // Gives both models the target to face.
  void SetTargetTransform(engine::Ref<engine::Object> targetTransform);
  void SetOperationAnim(OperationPosition operationPosition);
  void SetRandomIdleAnim();
  void FinishLevel();

  Character* ActiveCharacter() const { return _activeCharacter.Get(); }

private:
  engine::Ref<Character> _activeCharacter;
};
