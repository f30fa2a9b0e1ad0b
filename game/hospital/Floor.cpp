/*
 * Turns a press of the upgrade button into a higher saved level and keeps the floor's look in step
 * with it. Initialize must come first: it gives upgradeData the save slot and game data that the
 * level, price and lock queries read. A press goes through UpgradeButton_OnClick, directly or
 * after a video, to UpgradeFloor, which raises the level and hands the item and the price to the
 * listener; the floor itself neither deducts the coins nor shows the item. The item appears later,
 * when the hospital's focus event runs SetVisibleItems. Locking is separate and follows the level
 * progress in the game data.
 */
#include "game/hospital/Floor.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Character.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AnalyticsManager.h"

#include <string>

namespace
{
const engine::Color kLabelWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Used for "MAX" and for a price the player cannot pay: same white at 60 % opacity.
const engine::Color kLabelDimmed{1.0f, 1.0f, 1.0f, 0.6f};
} // namespace

// ---------------------------------------------------------------------------------------------
// UpgradeData

int Floor::UpgradeData::CurrentLevel() const
{
  const GameData* data = gameData.Get();
  if (!data || saveDataIndex < 0 ||
      static_cast<size_t>(saveDataIndex) >= data->hospitalFloorUpgrades.size())
    return 0;
  return std::max(0, data->hospitalFloorUpgrades[static_cast<size_t>(saveDataIndex)]);
}

void Floor::UpgradeData::SetCurrentLevel(int level)
{
  GameData* data = gameData.Get();
  if (!data || saveDataIndex < 0)
    return;
  auto& levels = data->hospitalFloorUpgrades;
  // New slots start at 0, so floors between the old end of the list and this one read as not
  // upgraded.
  if (static_cast<size_t>(saveDataIndex) >= levels.size())
    levels.resize(static_cast<size_t>(saveDataIndex) + 1, 0);
  levels[static_cast<size_t>(saveDataIndex)] = level;
}

bool Floor::UpgradeData::MaxLevel() const
{
  // With prices {100, 200} level 2 is the maximum; a saved level beyond that counts as the maximum
  // too, which keeps CurrentPrice inside the list.
  return CurrentLevel() >= static_cast<int>(priceList.size());
}

int Floor::UpgradeData::CurrentPrice() const
{
  // The 0 at the maximum means "nothing to buy", not "free": CanBeUpgraded is true for it, so
  // callers have to test MaxLevel as well.
  return MaxLevel() ? 0 : priceList[static_cast<size_t>(CurrentLevel())];
}

bool Floor::UpgradeData::UpgradeWithRewarded() const
{
  const int price = CurrentPrice();
  // A negative price is video-only whether or not a video is ready; UpdateUpgradeButton then shows
  // the video look but disables the button.
  if (price < 0)
    return true;
  const GameData* data = gameData.Get();
  // A normal price switches to video only if the game data allows it, the coins fall short and a
  // video is ready. With price 200 and 150 coins that holds; with 200 coins it does not.
  return data && data->upgradeWithRewardedWhenNotEnoughCurrency && price > data->Currency() &&
         AdManager::_rewardedAvailable;
}

bool Floor::UpgradeData::CanBeUpgraded() const
{
  const GameData* data = gameData.Get();
  return data && data->Currency() >= CurrentPrice();
}

engine::Object* Floor::UpgradeData::Upgrade()
{
  // Neither the price nor the maximum is checked here and no coins move; the caller decides
  // whether the upgrade may happen.
  const int level = Coins::Add(CurrentLevel(), 1);
  SetCurrentLevel(level);
  // Only an exact match counts: going from level 2 to 3 returns an item with unlock level 3, while
  // one unlocked at 2 is passed over. Later items with the same level are not returned, but
  // SetVisibleItems still reveals them.
  for (const auto& [item, unlockLevel] : floorItems)
    if (unlockLevel == level && item)
      return item.Get();
  return nullptr;
}

void Floor::UpgradeData::UpdateItemsUnlockLevel(const std::vector<int>& newUnlockLevels)
{
  for (size_t i = 0; i < newUnlockLevels.size() && i < floorItems.size(); ++i)
    floorItems[i].second = newUnlockLevels[i];
}

// ---------------------------------------------------------------------------------------------
// Floor

void Floor::Initialize(int floorIndex, engine::Ref<GameData> gameData, HospitalManager& hospital,
                       UpgradedCallback onUpgraded)
{
  _floorIndex = floorIndex;
  _hospital = &hospital;
  _onUpgradedEvent = std::move(onUpgraded);
  _connections += hospital.OnFocusedToUnlockedItem.Subscribe([this] { SetVisibleItems(); });
  // Has to be set before the lock, item and button steps below, since all of them read the saved
  // data through upgradeData.
  upgradeData.saveDataIndex = _floorIndex;
  upgradeData.gameData = gameData;
  if (engine::ui::Button* button = upgradeButton.Get())
    _connections += button->OnClick.Subscribe([this] { UpgradeButton_OnClick(); });
  // The renderers must be collected before CheckLockState, because SetLockState swaps materials
  // only on those in the list.
  InitializeLockState();
  CheckLockState();
  SetVisibleItems();
  UpdateUpgradeButton();
}

void Floor::InitializeCharacters(engine::Ref<engine::Object> cameraObject,
                                 const std::function<const CharacterData*()>& characterFor)
{
  for (const auto& ref : patientPositions)
    if (CharacterController* patient = ref.Get())
    {
      // Asked once per patient, so each bed can get a different character. Without a function or a
      // result the patient keeps its present look but is still given the target.
      if (const CharacterData* data = characterFor ? characterFor() : nullptr)
        patient->SetCharacter(*data);
      patient->SetTargetTransform(cameraObject);
    }
}

void Floor::InitializeLockState()
{
  for (const LockStateMaterialTableData& pair : lockStateMaterialTableDatas)
    if (pair.originalMaterial && pair.grayscaleMaterial)
      _lockStateMaterialDataMap.Add(pair.originalMaterial, pair.grayscaleMaterial);
  _lockStateAffectedRenderers.clear();
  for (engine::MeshRenderer* renderer : object().GetComponentsInChildren<engine::MeshRenderer>())
  {
    // A renderer counts if it wears either side of a pair, so the floor may start out in its
    // normal or its grey look.
    for (const auto& material : renderer->sharedMaterials())
      if (_lockStateMaterialDataMap.Forward.Contains(material) ||
          _lockStateMaterialDataMap.Reverse.Contains(material))
      {
        _lockStateAffectedRenderers.emplace_back(renderer);
        // One match is enough: SetLockState goes through the renderer's whole material list, and
        // going on would enter it twice.
        break;
      }
  }
}

void Floor::CheckLockState()
{
  const GameData* data = upgradeData.gameData.Get();
  // With progress index 1, floors 0 and 1 are open and floor 2 is locked. Without game data the
  // floor counts as unlocked.
  SetLockState(data && data->currentFloorDataIndex < _floorIndex);
}

void Floor::SetLockState(bool isLocked)
{
  // Forward leads from original to grey, Reverse back again. A material in no pair is returned
  // unchanged, so mixed renderers keep their other materials.
  auto swap = [this, isLocked](const std::shared_ptr<engine::Material>& material)
  {
    if (isLocked)
      return _lockStateMaterialDataMap.Forward.Contains(material)
                 ? _lockStateMaterialDataMap.Forward[material]
                 : material;
    return _lockStateMaterialDataMap.Reverse.Contains(material)
               ? _lockStateMaterialDataMap.Reverse[material]
               : material;
  };
  for (const auto& ref : _lockStateAffectedRenderers)
    if (engine::MeshRenderer* renderer = ref.Get())
    {
      // Works on a copy of the list and hands it back whole, which keeps the order and number of
      // material slots.
      std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
      for (auto& material : materials)
        material = swap(material);
      renderer->SetSharedMaterials(std::move(materials));
    }
  if (engine::Object* canvas = lockedCanvas.Get())
    canvas->SetActive(isLocked);
  if (engine::Object* canvas = unlockedCanvas.Get())
    canvas->SetActive(!isLocked);
  for (const auto& ref : patientPositions)
    if (CharacterController* patient = ref.Get())
      patient->object().SetActive(!isLocked);
  _isLocked = isLocked;
}

void Floor::SetVisibleItems()
{
  const int level = upgradeData.CurrentLevel();
  for (const auto& [ref, unlockLevel] : upgradeData.floorItems)
  {
    engine::Object* item = ref.Get();
    if (!item)
      continue;
    // Compared with the state after the switch so that the effect plays only for an item that has
    // just appeared; one already visible, or still hidden by an inactive parent, stays quiet.
    const bool wasActive = item->activeInHierarchy();
    item->SetActive(level >= unlockLevel);
    if (item->activeInHierarchy() && !wasActive)
      if (auto* effect = item->GetComponentInChildren<engine::ParticleSystem>())
        effect->Play(true);
  }
}

void Floor::UpdateUpgradeButton()
{
  engine::ui::Button* button = upgradeButton.Get();
  if (!button)
    return;
  const bool withVideo = upgradeData.UpgradeWithRewarded();
  // Direct children with an image belong to the coin look and are hidden while the button offers a
  // video.
  for (const auto& child : button->object().children())
    if (child->GetComponent<engine::ui::Image>())
      child->SetActive(!withVideo);
  engine::ui::Text* label = button->GetComponentInChildren<engine::ui::Text>(true);
  auto* image = button->GetComponent<engine::ui::Image>();
  auto setImages = [&](const engine::ui::Sprite& normal, const engine::ui::Sprite& disabled)
  {
    if (image)
      image->sprite = normal;
    button->spriteState = {};
    button->spriteState.disabledSprite = disabled;
  };
  // Tested before the price, because at the maximum the price reads 0 and the button would
  // otherwise offer an upgrade for 0 coins.
  if (upgradeData.MaxLevel())
  {
    setImages(upgradeSprite, upgradeDisabledSprite);
    button->interactable = false;
    if (label)
    {
      label->text = "MAX";
      label->color = kLabelDimmed;
    }
  }
  else if (withVideo)
  {
    setImages(upgradeWithVideoSprite, upgradeWithVideoDisabledSprite);
    button->interactable = AdManager::_rewardedAvailable;
    if (label)
      label->text.clear();
  }
  else
  {
    setImages(upgradeSprite, upgradeDisabledSprite);
    const bool affordable = upgradeData.CanBeUpgraded();
    button->interactable = affordable;
    if (label)
    {
      label->text = std::to_string(upgradeData.CurrentPrice());
      label->color = affordable ? kLabelWhite : kLabelDimmed;
    }
  }

  // A punch stopped midway would leave the button swollen.
  _upgradeButtonSequence.Kill();
  // IsButtonAnimating reads this handle, so it is emptied as well as stopped.
  _upgradeButtonSequence.Reset();
  button->transform().SetLocalScale(engine::Vec3(1.0f));
  // The punch scales about the middle; the button stays where it is.
  if (auto* rect = button->GetComponent<engine::ui::RectTransform>())
  {
    // Moving the pivot alone would shift the button, so the position takes up the difference.
    // Pivot (0, 0), size (100, 40) and position (10, 10) become pivot (0.5, 0.5) and position (60,
    // 30). On later calls the difference is zero and nothing moves.
    const engine::Vec2 delta = engine::Vec2(0.5f) - rect->pivot();
    const engine::Vec2 moved = rect->anchoredPosition() + rect->size() * delta;
    rect->SetPivot(engine::Vec2(0.5f));
    rect->SetAnchoredPosition(moved);
  }
  // MaxLevel is needed here too, or a finished floor with its price of 0 would pulse forever.
  if (upgradeData.CanBeUpgraded() && !upgradeData.MaxLevel())
  {
    _upgradeButtonSequence =
        engine::Tween::PunchScale(button->transform(), engine::Vec3(kButtonPunch), 1.0f, 0, 1.0f)
            .SetLoops(-1);
  }
}

void Floor::UpgradeButton_OnClick()
{
  // While the camera flies to the next patient the level is on its way: the building is not
  // shown, and an upgrade now would start a second flight.
  if (const HospitalManager* hospital = _hospital.Get();
      hospital && hospital->CurrentMenuState == MenuState::FocusToPatient)
    return;
  // The kind of payment is decided at the press.
  if (!upgradeData.UpgradeWithRewarded())
  {
    // A button still offering the video it showed before that video went: the coins do not
    // reach, so nothing is bought and the button shows what holds now.
    if (!upgradeData.CanBeUpgraded())
    {
      // Nothing was bought, so no listener will refresh the button; it has to be done here.
      UpdateUpgradeButton();
      return;
    }
    UpgradeFloor(false);
    return;
  }
  AdManager* ads = AdManager::Instance();
  if (!ads)
    return;
  // The video may outlast the floor; the reference lets the reward be dropped if the floor is gone
  // by then.
  engine::Ref<Floor> self(this);
  ads->showRewarded(
      [self]
      {
        if (Floor* floor = self.Get())
          floor->UpgradeFloor(true);
      },
      RewardedTypes::FloorUpgrade);
}

void Floor::UpgradeFloor(bool withVideo)
{
  // Read before Upgrade, after which CurrentPrice is the price of the following level. A negative,
  // video-only price is reported as 0 so that the listener never adds coins by subtracting it.
  const int upgradeCoin = withVideo ? 0 : std::max(0, upgradeData.CurrentPrice());
  engine::Object* item = upgradeData.Upgrade();
  const GameData* data = upgradeData.gameData.Get();
  // Sent before the listener deducts the price, so the reported balance is the one before payment.
  // Floors are counted from 1 here.
  AnalyticsManager::Instance().FloorUpgraded(_floorIndex + 1, upgradeData.CurrentLevel(),
                                             data ? data->Currency() : 0, upgradeCoin);
  if (_onUpgradedEvent)
    _onUpgradedEvent(*this, item, upgradeCoin);
}

CharacterController* Floor::GetCurrentPatient() const
{
  if (patientPositions.empty())
    return nullptr;
  // The remainder keeps the index inside the list even if it has become shorter. The result is
  // null when that bed's reference is empty.
  return patientPositions[static_cast<size_t>(_currentPatientIndex) % patientPositions.size()]
      .Get();
}

engine::Vec3 Floor::GetCurrentPatientPosition() const
{
  const CharacterController* patient = GetCurrentPatient();
  // Falls back to the floor's own position, so the camera still has somewhere to fly when the bed
  // has no patient.
  return patient ? patient->transform().position() : transform().position();
}

CharacterController* Floor::GetNewCharacterController()
{
  if (patientPositions.empty())
    return nullptr;
  // With three beds the index runs 0, 1, 2, 0. The empty check above also prevents a remainder by
  // zero.
  _currentPatientIndex = (_currentPatientIndex + 1) % static_cast<int>(patientPositions.size());
  return GetCurrentPatient();
}
