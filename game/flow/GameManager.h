#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/GameFlow.h"
#include "game/core/GameState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CharacterController;
class GameplayController;
class HospitalManager;
class LevelManager;
class LightSwitcher;
namespace engine
{
class Material;
}
class SaveManager;

// The top-level controller: start-up after loading, the game state machine, the application of
// the remote values, the patient of the next level, the start and end of a level, saving,
// interstitial and vibration requests. One per scene, reached through Instance(). The parts of
// the game below the flow know it only as the GameFlow it implements.
class GameManager : public GameFlow
{
public:
  GameManager();
  ~GameManager() override;

  // The GameManager of the live scene, or null; the last one set up wins.
  static GameManager* Instance();

  // Designer-set references (the camera and the game data are the GameFlow's).
  engine::Ref<LevelManager> levelManager;
  engine::Ref<GameplayController> gameplayController;
  engine::Ref<HospitalManager> hospitalManager;
  engine::Ref<LightSwitcher> lightSwitcher;
  bool isTestLevel = false;
  int testLevelId = 0;
  bool useDefaultCameraDistance = false;
  int themeIndex = 0;
  std::vector<engine::Ref<engine::Object>> themes;
  // The shared materials the remote colours go to (held by the scene's AssetStore).
  std::shared_ptr<engine::Material> woundMaterial;
  std::shared_ptr<engine::Material> cleanBoneMaterial;
  std::shared_ptr<engine::Material> dirtyBoneMaterial;

  // Camera height above the wound point when useDefaultCameraDistance is set.
  static constexpr float kDefaultCameraDistance = 0.8f;

  GameState CurrentGameState() const override { return _currentGameState; }
  int RandomFloorIndex() const override { return _randomFloorIndex; }
  GameplayFlow* GetGameplayController() const override;
  CharacterController* CurrentCharacterController() const;

  void ChangeCurrentGameState(GameState newGameState);
  void Initialize() override;
  void StartGameplay(float delay) override;
  void NextLevel(bool canShowInterstitial) override;
  void RestartGame() override;
  void SaveGame() override;
  void SetTheme(int index);
  void SetCharacter();
  void SetIsActiveTestLevel(bool isActive);
  void ShowInterstitial(InterstitialPosition interstitialPosition) override;
  void Vibrate(HapticPattern hapticTypes) override;
  void SetCameraToWound(float delay, std::function<void()> onEnded);
  void SetRemoteValues();

  // The remote-value parsers. Items that do not parse are skipped with one log line each.
  // One group per floor (split at ','), items "n.value" split at '_': slot n-1 of the floor's
  // order gets the item's position, and every item after the first adds its value to the prices.
  static void
  ParseHospitalFloorUpgradePriceAndOrderList(const std::string& listData,
                                             std::vector<std::vector<int>>& upgradeOrderList,
                                             std::vector<std::vector<int>>& upgradePriceList);
  // One entry per '.'-separated part; empty where the part is not a whole number.
  static std::vector<std::optional<int>> ParseLevelCountAtFloor(const std::string& levelCountText);
  // The IDs of a '.'-separated list, in order; parts that are not integers are left out.
  static std::vector<int> ParseLevelList(const std::string& levelListText);

  void SetInterstitialPosition(int remoteInterstitialPosition);
  void SetFloorData(const std::string& levelCountText);
  // Sets the play order; IDs that name no level are dropped (one log line lists them).
  void SetLevelList(const std::string& levelListText);

protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

private:
  void GameplayController_OnGameplayFinished();
  void GameplayController_OnGameplayChanged();
  void DebugPanel_VisibilityChanged(bool isVisible);
  void CreateLevel();
  void StartFirstStage();

  GameState _currentGameState = GameState::None;
  int _randomFloorIndex = 0;
  std::unique_ptr<SaveManager> _saveManager;
  engine::Ref<CharacterController> _characterController;
  engine::Connections _connections;
};
