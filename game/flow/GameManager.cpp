/*
 * Runs the game from start-up to the end of each level by moving one game state along and passing
 * work to the managers it refers to. Awake subscribes to the gameplay controller and the debug
 * panel, Start loads the save and enters Loading, and Initialize applies the remote values before
 * it sets up the other managers and enters Menu. StartGameplay creates the level, hands it to the
 * controller and lets the camera's arrival start the first stage. When the controller reports the
 * end, the state becomes Finish and the level manager moves on, while NextLevel or RestartGame
 * leads back to Menu. The game data object is shared by these steps: the remote values are written
 * into it, and SaveGame stores it.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/core/Character.h"
#include "game/core/Coins.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/core/PreferenceService.h"
#include "game/core/SaveManager.h"
#include "game/core/TextTrim.h"
#include "game/flow/GameplayController.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/DebugPanel.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/Wound.h"
#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace
{
// Every piece between separators, empty pieces included.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
  // The pieces are views into the caller's text, which must outlive them. The result has at least
  // one piece: "5..7" split at '.' gives "5", "" and "7", and an empty text gives one empty piece.
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true)
  {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos)
    {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    // After a separator at the very end, start equals the text's length. That is still a valid
    // substr position, so "5." ends with an empty piece.
    start = end + 1;
  }
}

// A decimal 32-bit integer with an optional sign, surrounding white space allowed.
std::optional<int> ParseInt(std::string_view text)
{
  // std::from_chars accepts a leading minus but no plus, so a plus is removed by hand first.
  text = Trim(text);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus)
    text.remove_prefix(1);
  // Without the check for a second sign, "+-5" would lose its plus and be read as -5.
  if (text.empty() || (plus && (text.front() == '+' || text.front() == '-')))
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: the error covers text without digits and values outside int, while the
  // end pointer catches leftovers, as in "12x", where parsing stops after 12.
  if (error != std::errc{} || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text)
{
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}
} // namespace

namespace
{
// The target of a reference the scene build sets; a missing one is a wiring fault, named.
template <class T> T* Wired(const engine::Ref<T>& ref, const char* name)
{
  T* target = ref.Get();
  // The target is returned even when it is null, so each caller has to test it before use.
  STITCHWORKS_ASSERT(target,
                     std::string("GameManager: ") + name +
                         " is not set (the scene build wires it); what needs it is skipped");
  return target;
}
} // namespace

// The constructor and destructor are defined here because the header only forward-declares
// SaveManager, and the unique_ptr that owns it needs the complete type to delete it.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

GameManager* GameManager::Instance()
{
  // The flow instance is known only by its base type. The cast gives null when there is none or
  // when it is another kind of GameFlow.
  return dynamic_cast<GameManager*>(GameFlow::Instance());
}

GameplayFlow* GameManager::GetGameplayController() const
{
  return gameplayController.Get();
}

CharacterController* GameManager::CurrentCharacterController() const
{
  return _characterController.Get();
}

void GameManager::Awake()
{
  ClaimInstance();
  scene().time().SetTargetFrameRate(60);
  if (GameplayController* controller = Wired(gameplayController, "gameplayController"))
  {
    // The handlers capture this, so their connections are kept in a member of the same object. The
    // controller only raises requests, and the decision whether an ad is shown is made here.
    _connections += controller->OnGameplayFinished.Subscribe(
        [this] { GameplayController_OnGameplayFinished(); });
    _connections +=
        controller->OnGameplayChanged.Subscribe([this] { GameplayController_OnGameplayChanged(); });
    _connections += controller->OnVibrationRequested.Subscribe([this](HapticPattern pattern)
                                                               { Vibrate(pattern); });
    _connections += controller->OnInterstitialRequested.Subscribe(
        [this](InterstitialPosition position) { ShowInterstitial(position); });
  }
  _connections += scene().System<DebugPanel>().OnVisibilityChanged.Subscribe(
      [this](bool isVisible) { DebugPanel_VisibilityChanged(isVisible); });
}

void GameManager::Start()
{
  // Until this line has run SaveGame does nothing. Loading comes before the state change, so
  // listeners to Loading already find the saved progress in the game data.
  _saveManager = std::make_unique<SaveManager>(scene().System<PreferenceService>().Store());
  if (STITCHWORKS_ASSERT(gameData,
                         "GameManager: no game data; progress is neither loaded nor saved"))
    _saveManager->LoadData(*gameData);
  ChangeCurrentGameState(GameState::Loading);
}

void GameManager::OnDestroy()
{
  ReleaseInstance();
}

void GameManager::ChangeCurrentGameState(GameState newGameState)
{
  // The new state is stored before the event is raised, so a handler that asks for the current
  // state gets the new one. No transition is refused, and setting the same state again raises the
  // event too.
  const GameState previous = _currentGameState;
  _currentGameState = newGameState;
  OnGameStateChanged.Invoke(previous, newGameState);
}

void GameManager::Initialize()
{
  // This comes first because the managers below are initialised with the game data that it fills,
  // and because it sets the play order on the level manager.
  SetRemoteValues();
  if (LevelManager* levels = Wired(levelManager, "levelManager"))
  {
    levels->SetIsTestMode(isTestLevel, testLevelId);
    levels->Initialize(gameData);
  }
  if (GameplayController* controller = Wired(gameplayController, "gameplayController"))
    controller->Initialize(gameCamera, gameData);
  if (HospitalManager* hospital = Wired(hospitalManager, "hospitalManager"))
    hospital->Initialize(gameData);
  ChangeCurrentGameState(GameState::Menu);
  SetTheme(themeIndex);
  // Needs the hospital's floors and the current level, so it follows the initialisation of both
  // managers.
  SetCharacter();
  if (LightSwitcher* lights = Wired(lightSwitcher, "lightSwitcher"))
    lights->Initialize();
}

namespace
{
// `value`, or `builtIn` (with a log line naming the key) when it is negative or `value` times
// `factor` would pass the coin range.
int UsableCoins(const char* key, int value, int builtIn, int factor)
{
  // The product is formed in 64 bits, since int would overflow before the comparison: 3,000,000
  // times 1,000 is 3,000,000,000, above the largest int of 2,147,483,647. A factor of 1 checks the
  // value alone.
  if (value >= 0 && int64_t{value} * factor <= Coins::kMax)
    return value;
  engine::Log::Warning(
      std::string("GameManager: remote value \"") + key + "\" (" + std::to_string(value) +
      ") is negative or would overflow the coins; keeping " + std::to_string(builtIn));
  return builtIn;
}
} // namespace

void GameManager::SetRemoteValues()
{
  using Remote = RemoteValuesController;
  // Without game data nothing is applied at all: the values are not marked as applied and no
  // disclaimer is requested.
  GameData* data = Wired(gameData, "gameData");
  if (!data)
    return;
  // A coin value that is negative, or whose reward times multiplier passes the coin range, keeps
  // its built-in value.
  const int gained = UsableCoins("GainedCoinAtLevel", Remote::GainedCoinAtLevel,
                                 Remote::kBuiltInGainedCoinAtLevel, 1);
  data->gainedCoinAtLevel = gained;
  // The multiplier is checked against the reward accepted just above, so the two assignments can't
  // change places. With a reward of 500 and a multiplier of 3, it is 1,500 that has to fit the
  // coin range.
  data->rewardedCoinMultiplier =
      UsableCoins("RewardedCoinMultiplier", Remote::RewardedCoinMultiplier,
                  Remote::kBuiltInRewardedCoinMultiplier, gained);
  std::vector<std::vector<int>> upgradeOrderList;
  std::vector<std::vector<int>> upgradePriceList;
  ParseHospitalFloorUpgradePriceAndOrderList(Remote::HospitalFloorUpgradePriceAndOrderList,
                                             upgradeOrderList, upgradePriceList);
  data->hospitalFloorItemsUnlockLevelList = std::move(upgradeOrderList);
  data->hospitalFloorUpgradePriceList = std::move(upgradePriceList);
  SetInterstitialPosition(Remote::InterstitialPosition);
  data->upgradeWithRewardedWhenNotEnoughCurrency = Remote::UpgradeWithRewardedWhenNotEnoughCurrency;
  data->isFreeGift = Remote::IsFreeGift;
  data->requiredLevelCountForGift = Remote::RequiredLevelCountForGift;
  data->giftCoinMinAmount = UsableCoins("GiftCoinMinAmount", Remote::GiftCoinMinAmount,
                                        Remote::kBuiltInGiftCoinMinAmount, 1);
  data->giftCoinMaxAmount = UsableCoins("GiftCoinMaxAmount", Remote::GiftCoinMaxAmount,
                                        Remote::kBuiltInGiftCoinMaxAmount, 1);
  SetFloorData(Remote::LevelCountAtFloor);
  SetLevelList(Remote::LevelList);
  data->isPlayBloodParticleAtLanceCut = Remote::IsPlayBloodParticleAtLanceCut;
  data->sewWoundType = Remote::SewWoundType;
  data->objectPickType = Remote::ObjectPickType;
  data->SetObjectPickingPullResistance(Remote::ObjectPickingPullResistance);
  const auto applyColor =
      [](const std::shared_ptr<engine::Material>& material, const std::string& text)
  {
    if (const auto color = engine::ParseHtmlColor(text); color && material)
      material->color = *color;
  };
  applyColor(woundMaterial, Remote::WoundMaterialColor);
  applyColor(cleanBoneMaterial, Remote::CleanBoneMaterialColor);
  applyColor(dirtyBoneMaterial, Remote::DirtyBoneMaterialColor);
  // The flag is only ever raised here. With remote values switched off it keeps the value it had,
  // although the assignments above have run all the same.
  if (!Remote::DontUseRemoteValues)
    data->isFirstSetRemoteValues = true;
  Remote::MarkValuesApplied();
  // Raised last, so that a listener finds the game data completely filled.
  if (Remote::IsShowDisclaimerPopup)
    OnShowDisclaimerPopupRequested.Invoke();
}

void GameManager::ParseHospitalFloorUpgradePriceAndOrderList(
    const std::string& listData, std::vector<std::vector<int>>& upgradeOrderList,
    std::vector<std::vector<int>>& upgradePriceList)
{
  // Each group appends exactly one entry to both lists, even when all its items are skipped. The
  // same index therefore means the same floor in both.
  upgradeOrderList.clear();
  upgradePriceList.clear();
  const auto groups = Split(listData, ',');
  for (size_t g = 0; g < groups.size(); ++g)
  {
    const auto items = Split(Trim(groups[g]), '_');
    // Slots that no item names stay 0, and when two items name the same slot the later one wins.
    std::vector<int> order(items.size(), 0);
    std::vector<int> prices;
    for (size_t j = 0; j < items.size(); ++j)
    {
      const std::string_view item = Trim(items[j]);
      const auto parts = Split(item, '.');
      std::optional<int> n;
      std::optional<int> value;
      if (parts.size() == 2)
      {
        n = ParseInt(parts[0]);
        value = ParseInt(parts[1]);
      }
      // The range test protects the write to order[n - 1] below, since n comes straight from the
      // text.
      if (!n || !value || *n < 1 || *n > static_cast<int>(items.size()))
      {
        engine::Log::Warning("HospitalFloorUpgradePriceAndOrderList: item " + Quoted(item) +
                             " of group " + std::to_string(g + 1) +
                             " is not \"n.value\" with n in 1.." + std::to_string(items.size()) +
                             "; skipped");
        continue;
      }
      // For the group "1.0_3.50_2.75" the items at positions 0, 1 and 2 name slots 1, 3 and 2, so
      // order becomes {0, 2, 1} and prices becomes {50, 75}.
      order[static_cast<size_t>(*n - 1)] = static_cast<int>(j);
      // The first item must parse like the others, but its value is not used as a price. A skipped
      // item adds no price either, so the later prices move up.
      if (j > 0)
        prices.push_back(*value);
    }
    upgradeOrderList.push_back(std::move(order));
    upgradePriceList.push_back(std::move(prices));
  }
}

std::vector<std::optional<int>>
GameManager::ParseLevelCountAtFloor(const std::string& levelCountText)
{
  std::vector<std::optional<int>> counts;
  for (std::string_view part : Split(Trim(levelCountText), '.'))
  {
    auto count = ParseInt(part);
    if (!count || *count < 0)
    {
      engine::Log::Warning("LevelCountAtFloor: part " + Quoted(Trim(part)) +
                           " is not a whole number; skipped");
      // A bad or negative part keeps its place as an empty entry, because the position is the
      // floor index: "5.x.7" gives 5, empty, 7, and the 7 still belongs to the third floor.
      count.reset();
    }
    counts.push_back(count);
  }
  return counts;
}

std::vector<int> GameManager::ParseLevelList(const std::string& levelListText)
{
  std::vector<int> ids;
  for (std::string_view part : Split(Trim(levelListText), '.'))
  {
    // Position carries no meaning beyond the order here, so a bad part leaves no gap: "3.x.5"
    // gives 3 and 5. Whether an ID names a level is checked later, in SetLevelList.
    if (const auto id = ParseInt(part))
      ids.push_back(*id);
    else
      engine::Log::Warning("LevelList: part " + Quoted(Trim(part)) +
                           " is not a whole number; skipped");
  }
  return ids;
}

void GameManager::SetInterstitialPosition(int remoteInterstitialPosition)
{
  GameData* data = Wired(gameData, "gameData");
  if (!data)
    return;
  // The value is a set of flags that ShowInterstitial tests, so a number inside the range can
  // stand for several positions at once. Anything below 1 or above the maximum falls back to the
  // end of levels.
  const int max = GameData::GetMaxInterstitialPositionValue;
  const bool inRange = remoteInterstitialPosition >= 1 && remoteInterstitialPosition <= max;
  data->interstitialPosition = static_cast<InterstitialPosition>(
      inRange ? remoteInterstitialPosition : static_cast<int>(InterstitialPosition::EndOfLevels));
}

void GameManager::SetFloorData(const std::string& levelCountText)
{
  GameData* data = Wired(gameData, "gameData");
  if (!data)
    return;
  const auto counts = ParseLevelCountAtFloor(levelCountText);
  // The list is as long as the text has parts, not as the hospital has floors. Entries past the
  // last floor, and those whose count did not parse, stay empty, so readers must test each one.
  std::vector<std::optional<FloorData>> floors(counts.size());
  const HospitalManager* hospital = Wired(hospitalManager, "hospitalManager");
  const size_t floorCount = hospital ? hospital->floors.size() : 0;
  for (size_t i = 0; i < std::min(floorCount, counts.size()); ++i)
  {
    if (!counts[i])
      continue;
    FloorData floor;
    floor.stageCount = *counts[i];
    // There may be fewer icons than floors, in which case the floor keeps its default icon.
    if (i < data->unitStageIcons.size())
      floor.floorIcon = data->unitStageIcons[i];
    floors[i] = std::move(floor);
  }
  data->floorData = std::move(floors);

  // New counts can be smaller than the progress already saved. With floor index 0, stage index 5
  // and a new count of 4, the player moves to floor 1, stage 0.
  const int index = data->currentFloorDataIndex;
  const int length = static_cast<int>(data->floorData.size());
  // The last entry is excluded so that the increment can't leave the list. The length is signed
  // because an empty list must give -1 here, where an unsigned size would wrap round to a huge
  // number.
  if (index >= 0 && index < length - 1)
  {
    const auto& current = data->floorData[static_cast<size_t>(index)];
    if (current && data->currentUnitStageIndex >= current->stageCount)
    {
      Coins::Increment(data->currentFloorDataIndex);
      data->currentUnitStageIndex = 0;
    }
  }
}

void GameManager::SetLevelList(const std::string& levelListText)
{
  LevelManager* levels = Wired(levelManager, "levelManager");
  if (!levels)
    return;
  std::vector<engine::Ref<LevelData>> order;
  std::string dropped;
  const auto& table = levels->LevelDataIdTable();
  for (int id : ParseLevelList(levelListText))
  {
    auto it = table.find(id);
    // A table entry whose reference is empty counts as unknown. An ID that is listed twice is
    // added twice.
    if (it != table.end() && it->second)
      order.push_back(it->second);
    else
      dropped += (dropped.empty() ? "" : ", ") + std::to_string(id);
  }
  if (!dropped.empty())
    engine::Log::Warning("LevelList: dropped the IDs that name no level: " + dropped);
  levels->SetLevelData(std::move(order));
}

void GameManager::SetTheme(int index)
{
  themeIndex = index;
  // Exactly the theme at the index is switched on and every other one off. An index outside the
  // list therefore switches all of them off.
  for (size_t i = 0; i < themes.size(); ++i)
    if (auto* theme = themes[i].Get())
      theme->SetActive(static_cast<int>(i) == themeIndex);
}

void GameManager::SetCharacter()
{
  GameData* data = Wired(gameData, "gameData");
  HospitalManager* hospital = Wired(hospitalManager, "hospitalManager");
  // The test for an empty list also protects the clamp below, whose upper bound would otherwise be
  // -1, under its lower bound. On this return the previous character stays in place.
  if (!data || !hospital || hospital->floors.empty())
    return;
  // A saved floor index beyond the hospital's floors draws from the floors that exist.
  const int lastFloor = static_cast<int>(hospital->floors.size()) - 1;
  // With three floors and a saved index of 5 the bound becomes 2, and the draw is from 0 to 2
  // inclusive. A negative index gives floor 0.
  const int maxIndex = std::clamp(data->currentFloorDataIndex, 0, lastFloor);
  _randomFloorIndex = scene().random().RangeInclusive(0, maxIndex);
  Floor* floor = hospital->floors[static_cast<size_t>(_randomFloorIndex)].Get();
  _characterController = floor ? floor->GetNewCharacterController() : nullptr;
  const LevelManager* levels = Wired(levelManager, "levelManager");
  const LevelData* level = levels ? levels->CurrentLevelData() : nullptr;
  CharacterController* controller = _characterController.Get();
  // The looks come from the level manager's current level, so this must run after the level
  // manager has moved on if the patient is to match the coming level.
  if (controller && level && level->levelTemplate)
    controller->SetCharacter(level->levelTemplate->characterData);
}

void GameManager::SetIsActiveTestLevel(bool isActive)
{
  isTestLevel = isActive;
  if (LevelManager* levels = Wired(levelManager, "levelManager"))
    levels->SetIsTestMode(isActive, testLevelId);
}

void GameManager::ShowInterstitial(InterstitialPosition interstitialPosition)
{
  const GameData* data = Wired(gameData, "gameData");
  // The requested position must be among those set by the remote value. Callers can therefore ask
  // at every occasion and leave the filtering to this test.
  if (!data || !HasAllFlags(data->interstitialPosition, interstitialPosition))
    return;
  if (AdManager* ads = AdManager::Instance())
    ads->showInterstitial(nullptr);
}

void GameManager::Vibrate(HapticPattern hapticTypes)
{
  scene().System<platform::Haptics>().Play(hapticTypes);
}

void GameManager::CreateLevel()
{
  LevelManager* levels = Wired(levelManager, "levelManager");
  const LevelData* current = levels ? levels->CurrentLevelData() : nullptr;
  // Without a current level nothing is created and the camera stays where it is.
  if (!current)
    return;
  levels->CreateLevel(current->ID);
  if (GameCamera* camera = Wired(gameCamera, "gameCamera"))
    camera->ResetCameraForOperationRoom();
}

void GameManager::StartFirstStage()
{
  if (GameplayController* controller = Wired(gameplayController, "gameplayController"))
    controller->StartFirstStage();
}

void GameManager::StartGameplay(float delay)
{
  LevelManager* levels = Wired(levelManager, "levelManager");
  GameplayController* controller = Wired(gameplayController, "gameplayController");
  if (!levels || !controller)
    return;
  CreateLevel();
  Level* level = levels->ActiveLevel();
  const LevelData* current = levels->CurrentLevelData();
  // A level being active is not enough, as it could be one left from before. Comparing its
  // definition with the current one shows whether the creation above really produced it.
  if (!level || !current || level->GetLevelData() != current)
  {
    engine::Log::Error("GameManager: level " + std::to_string(levels->CurrentLevelId()) +
                       " could not be created; staying in " +
                       std::string(ToString(_currentGameState)));
    return;
  }
  // Has to come before the camera move, which asks the controller for the active gameplay to find
  // the wound.
  controller->StartGameplay(*level);
  // The callback holds a reference to the controller and looks it up when the camera has arrived,
  // as the controller may be gone by then. The state changes below without waiting for that.
  SetCameraToWound(delay,
                   [controller = gameplayController]
                   {
                     if (auto* c = controller.Get())
                       c->StartFirstStage();
                   });
  ChangeCurrentGameState(GameState::Gameplay);
}

void GameManager::SetCameraToWound(float delay, std::function<void()> onEnded)
{
  LevelManager* levels = Wired(levelManager, "levelManager");
  GameCamera* camera = Wired(gameCamera, "gameCamera");
  Level* level = levels ? levels->ActiveLevel() : nullptr;
  const GameplayController* controller = Wired(gameplayController, "gameplayController");
  // onEnded is handed to the camera only, so on this return it is not called.
  if (!level || !camera || !controller)
    return;
  const Gameplay& gameplay = controller->ActiveLevelGameplay();
  // A gameplay without a wound is framed at the level's own position.
  const engine::Vec3 wound =
      gameplay.wound ? gameplay.wound->transform().position() : level->transform().position();
  // The offset is two-dimensional and lies in the horizontal plane, its y going to the world's z.
  // A wound at (1, 2, 3) with the offset (0.5, -1) gives the point (1.5, 2, 2).
  const engine::Vec3 point =
      wound + engine::Vec3(level->cameraOffset.x, 0.0f, level->cameraOffset.y);
  const float distance = useDefaultCameraDistance ? kDefaultCameraDistance : level->cameraDistance;
  const engine::Vec3 up = levels->levelReferencePoint
                              ? levels->levelReferencePoint->transform().up()
                              : engine::math::kUp;
  camera->MoveToPoint(point, distance, up, 0.1f, 0.0f, 1.0f, delay, std::move(onEnded));
}

void GameManager::GameplayController_OnGameplayChanged()
{
  // The controller has already advanced to the next gameplay when it raises this event, so the
  // camera heads for the new wound. The controller then waits for this callback to start the
  // stage.
  SetCameraToWound(1.0f,
                   [controller = gameplayController]
                   {
                     if (auto* c = controller.Get())
                       c->StartFirstStage();
                   });
}

void GameManager::GameplayController_OnGameplayFinished()
{
  // Listeners to Finish, and the character, run before the level manager is told to move on, so
  // they still see the level just played.
  ChangeCurrentGameState(GameState::Finish);
  if (CharacterController* character = _characterController.Get())
    character->FinishLevel();
  // In test mode the level manager does not move on, so the same test level can be played again.
  if (!isTestLevel)
    if (LevelManager* levels = Wired(levelManager, "levelManager"))
      levels->NextLevel();
}

void GameManager::NextLevel(bool canShowInterstitial)
{
  // The level manager has already moved on when gameplay finished, so this picks the patient for
  // the level to come. Nothing here advances the level itself.
  SetCharacter();
  ChangeCurrentGameState(GameState::Menu);
  SaveGame();
  if (canShowInterstitial)
    ShowInterstitial(InterstitialPosition::EndOfLevels);
}

void GameManager::RestartGame()
{
  // Stopping also cancels a pending gameplay change or finish. The level manager is not told to
  // move on, so the current level stays the same, and nothing is saved.
  if (GameplayController* controller = Wired(gameplayController, "gameplayController"))
    controller->StopGameplay();
  if (GameCamera* camera = Wired(gameCamera, "gameCamera"))
    camera->ResetCameraForHospitalRoom();
  SetCharacter();
  ChangeCurrentGameState(GameState::Menu);
}

void GameManager::SaveGame()
{
  // Before Start there is no save manager yet, and nothing loaded to save.
  if (_saveManager && Wired(gameData, "gameData"))
    _saveManager->SaveData(*gameData);
}

void GameManager::DebugPanel_VisibilityChanged(bool isVisible)
{
  // A scale of 0 halts scaled time while the panel is open. Closing it sets 1, whatever the scale
  // was before.
  scene().time().SetTimeScale(isVisible ? 0.0f : 1.0f);
}
