#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"
#include "game/core/DataMap.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine
{
class Material;
class MeshRenderer;
class Object;
namespace ui
{
class Button;
}
} // namespace engine
class CharacterController;
struct CharacterData;
class GameData;
class HospitalManager;

// The floor's items in authoring order, each with the upgrade level from which it is visible.
using SceneObjectIntDictionary = std::vector<std::pair<engine::Ref<engine::Object>, int>>;

// One storey of the hospital: beds with waiting patients, items that its upgrades reveal one by
// one, an upgrade button, and a grey look (material pairs, the locked canvas, patients hidden)
// while level progress has not reached it. Coins are spent here and nowhere else.
class Floor : public engine::Component
{
public:
  // The floor's upgrade economy. Its level lives in the game data's saved list.
  struct UpgradeData
  {
    // priceList[k]: the price from level k to k + 1; negative: bought with a rewarded video.
    std::vector<int> priceList;
    SceneObjectIntDictionary floorItems;
    int saveDataIndex = 0;
    engine::Ref<GameData> gameData;

    // The saved level of this floor. A saved list too short for the floor, or a negative entry,
    // reads 0 (the store is left as it is); beyond the prices it is the last level.
    int CurrentLevel() const;
    // Stores the level, growing the saved list to reach this floor when it must.
    void SetCurrentLevel(int level);
    bool MaxLevel() const;
    int CurrentPrice() const;
    bool UpgradeWithRewarded() const;
    bool CanBeUpgraded() const;

    // Raises the level by one; the first item (table order) unlocked at the new level, or null.
    engine::Object* Upgrade();
    void UpdatePriceList(const std::vector<int>& prices) { priceList = prices; }
    // Items beyond the list keep their unlock level.
    void UpdateItemsUnlockLevel(const std::vector<int>& newUnlockLevels);
  };

  struct LockStateMaterialTableData
  {
    std::shared_ptr<engine::Material> originalMaterial;
    std::shared_ptr<engine::Material> grayscaleMaterial;
  };

  using UpgradedCallback = std::function<void(Floor&, engine::Object*, int)>;

  // Designer-set.
  engine::Ref<engine::Object> wall;
  UpgradeData upgradeData;
  std::vector<LockStateMaterialTableData> lockStateMaterialTableDatas;
  engine::Ref<engine::ui::Button> upgradeButton;
  // The patients on the floor's beds, in bed order.
  std::vector<engine::Ref<CharacterController>> patientPositions;
  engine::Ref<engine::Object> lockedCanvas;
  engine::Ref<engine::Object> unlockedCanvas;
  engine::ui::Sprite upgradeSprite, upgradeDisabledSprite;
  engine::ui::Sprite upgradeWithVideoSprite, upgradeWithVideoDisabledSprite;

  // Punch of the upgrade button's endless animation.
  static constexpr float kButtonPunch = 0.07f;

  // Sets the floor up (index, the one upgrade listener, lock look, items, button). `hospital`
  // raises the focus event on which the unlocked items appear.
  void Initialize(int floorIndex, engine::Ref<GameData> gameData, HospitalManager& hospital,
                  UpgradedCallback onUpgraded);
  // Every patient dressed as the patient of `characterFor()` and turned towards `cameraObject`.
  void InitializeCharacters(engine::Ref<engine::Object> cameraObject,
                            const std::function<const CharacterData*()>& characterFor);
  void CheckLockState();
  void SetLockState(bool isLocked);
  void SetVisibleItems();
  void UpdateUpgradeButton();
  // One upgrade, paid with coins or (as the reward of a video) with nothing.
  void UpgradeFloor(bool withVideo);

  int FloorIndex() const { return _floorIndex; }
  bool IsLocked() const { return _isLocked; }
  bool IsButtonAnimating() const { return static_cast<bool>(_upgradeButtonSequence); }
  CharacterController* GetCurrentPatient() const;
  engine::Vec3 GetCurrentPatientPosition() const;
  // Advances to the next bed (back to the first after the last) and returns its patient.
  CharacterController* GetNewCharacterController();

private:
  void InitializeLockState();
  void UpgradeButton_OnClick();

  engine::Ref<HospitalManager> _hospital;
  int _floorIndex = 0;
  int _currentPatientIndex = 0;
  bool _isLocked = true;
  UpgradedCallback _onUpgradedEvent;
  std::vector<engine::Ref<engine::MeshRenderer>> _lockStateAffectedRenderers;
  DataMap<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>
      _lockStateMaterialDataMap;
  engine::Tween _upgradeButtonSequence;
  engine::Connections _connections;
};
