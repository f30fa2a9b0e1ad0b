/*
 * Dresses and animates the patient models and turns them to face a target. A controller picks the
 * male or female model in SetCharacter and remembers it, so the later animation calls reach just
 * that model and do nothing until one has been picked. Trigger names are hashed once at start-up;
 * calls pass the hashes, and NameOf turns them back into text for the record of the last trigger.
 * Facing runs apart from this, in LateUpdate, once SetTargetTransform has been called.
 */
#include "game/core/Character.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"

#include <string_view>

namespace
{
// The order must match the OperationPosition values, because SetOperationAnim uses the enum value
// as the index: LeftLeg is 3 and picks "LeftLeg".
constexpr std::array<std::string_view, 6> kOperationTriggers{"RightArm", "LeftArm", "RightLeg",
                                                             "LeftLeg",  "Chest",   "Extra"};
constexpr std::array<std::string_view, 4> kOtherNames{"ThumbsUp", "Idle", "Breathing", "Empty"};

const std::array<int, 6> g_operationHashes = []
{
  std::array<int, 6> hashes{};
  for (size_t i = 0; i < kOperationTriggers.size(); ++i)
    hashes[i] = engine::Animator::StringToHash(kOperationTriggers[i]);
  return hashes;
}();
const int g_thumbsUpHash = engine::Animator::StringToHash("ThumbsUp");
const int g_idleHash = engine::Animator::StringToHash("Idle");
const int g_breathingHash = engine::Animator::StringToHash("Breathing");
const int g_emptyHash = engine::Animator::StringToHash("Empty");

// Hashes the known names again one by one until one matches; an unknown hash such as 42 comes back
// as "#42".
std::string NameOf(int hash)
{
  for (std::string_view name : kOperationTriggers)
    if (engine::Animator::StringToHash(name) == hash)
      return std::string(name);
  for (std::string_view name : kOtherNames)
    if (engine::Animator::StringToHash(name) == hash)
      return std::string(name);
  std::string unknown = "#"; // appended: GCC 12 -O3 misreads `"#" + std::string`
  unknown += std::to_string(hash);
  return unknown;
}

void WearOneAtRandom(engine::Random& random, const std::vector<engine::Ref<engine::Object>>& set)
{
  if (set.empty())
    return;
  // The upper bound is exclusive: three garments give 0, 1 or 2. An entry without an object still
  // takes part in the draw.
  const int chosen = random.Range(0, static_cast<int>(set.size()));
  for (size_t i = 0; i < set.size(); ++i)
    if (auto* garment = set[i].Get())
      garment->SetActive(static_cast<int>(i) == chosen);
}
} // namespace

const std::array<int, 6>& Character::OperationPositionAnimationHashes()
{
  return g_operationHashes;
}
int Character::ThumbsUpHash()
{
  return g_thumbsUpHash;
}
int Character::IdleHash()
{
  return g_idleHash;
}
int Character::BreathingHash()
{
  return g_breathingHash;
}
int Character::EmptyStateHash()
{
  return g_emptyHash;
}

void Character::Initialize(const CharacterData& characterData)
{
  for (const auto& head : headDatas)
    if (auto* headObject = head.headObject.Get())
      headObject->SetActive(head.headName == characterData.headName);
  if (characterData.skinMaterial)
  {
    _skinMaterial = characterData.skinMaterial;
    for (const auto& skin : skinRenderers)
      if (auto* renderer = skin.Get())
        renderer->SetSharedMaterial(characterData.skinMaterial);
  }
  WearOneAtRandom(scene().random(), shirts);
  WearOneAtRandom(scene().random(), pants);
  // An inactive model gets its looks but no animation. SetCharacter activates the model before it
  // calls this, so on that path the return is taken only under an inactive parent.
  if (!object().activeInHierarchy())
    return;
  if (auto* a = animator.Get())
    a->Play(g_emptyHash, -1, 0.0f);
  // Play does not go through SetTrigger, so the name is recorded here; SetRandomIdle then replaces
  // it.
  _lastTrigger = "Empty";
  SetRandomIdle();
}

void Character::SetTargetTransform(engine::Ref<engine::Object> targetTransform)
{
  _targetTransform = targetTransform;
  _isInitialized = true;
}

void Character::SetTrigger(int triggerHash)
{
  if (auto* a = animator.Get())
    a->SetTrigger(triggerHash);
  _lastTrigger = NameOf(triggerHash);
}

void Character::SetRandomIdle()
{
  SetTrigger(scene().random().Range(0, 2) == 0 ? g_idleHash : g_breathingHash);
}

void Character::LateUpdate()
{
  if (!_isInitialized)
    return;
  const engine::Object* target = _targetTransform.Get();
  if (!target)
    return;
  // Turn about the vertical axis only: keep x and z, take the yaw of a look along the
  // opposite of the target's forward, so the model's front faces the target.
  const engine::Quat own = transform().rotation();
  const engine::Quat aim = target->transform().rotation();
  // The same two rotations as last frame, when turning changed nothing, turn to the same again:
  // a still camera costs the patients of the hospital nothing but these reads.
  if (_turnSettled && own == _turnedFrom && aim == _turnedTo)
    return;
  const engine::Vec3 angles = engine::math::EulerAngles(own);
  // Only the yaw of this look is used: a target with yaw 0 gives 180 degrees, half a turn.
  const engine::Vec3 facing =
      engine::math::EulerAngles(engine::math::LookRotation(-(aim * engine::math::kForward)));
  const engine::Quat before = transform().localRotation();
  transform().SetRotation(engine::math::Euler(angles.x, facing.y, angles.z));
  // Equal local rotations before and after the write mean the turn has settled. The early return
  // above then holds until the world rotation of the model or the target changes, which includes a
  // turn of the model's parent.
  _turnSettled = transform().localRotation() == before;
  _turnedFrom = own;
  _turnedTo = aim;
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
  // Must follow the switch above, since Initialize starts the animation only on a model that is
  // already active.
  if (auto* active = _activeCharacter.Get())
    active->Initialize(characterData);
  else
    engine::Log::Warning("CharacterController '" + object().name() +
                         "': no model for the level's gender; the slot stays empty");
}

void CharacterController::SetTargetTransform(engine::Ref<engine::Object> targetTransform)
{
  // Both models get the target, so a later change of gender needs no second call.
  if (auto* male = maleCharacter.Get())
    male->SetTargetTransform(targetTransform);
  if (auto* female = femaleCharacter.Get())
    female->SetTargetTransform(targetTransform);
}

void CharacterController::SetOperationAnim(OperationPosition operationPosition)
{
  // The unsigned cast turns a negative value into a huge one, so the single bound check below
  // rejects both -1 and 6.
  const auto index = static_cast<size_t>(operationPosition);
  if (auto* active = _activeCharacter.Get(); active && index < g_operationHashes.size())
    active->SetTrigger(g_operationHashes[index]);
}

void CharacterController::SetRandomIdleAnim()
{
  if (auto* active = _activeCharacter.Get())
    active->SetRandomIdle();
}

void CharacterController::FinishLevel()
{
  if (auto* active = _activeCharacter.Get())
    active->SetTrigger(g_thumbsUpHash);
}
