// Remote game values as a game run takes them: the input's lines are the fetched values of the
// remote keys in order (line 1 "GainedCoinAtLevel", line 2 "RewardedCoinMultiplier", ...), made
// active in the remote-configuration SDK, read by RemoteValuesController and applied by
// GameManager::SetRemoteValues. Every value lands where it belongs: a number that reads is taken
// and one that does not keeps its built-in value, the coin values never reach an overflow, the play
// order holds only catalogue levels named by the list, the floors follow the level counts, the
// floor upgrade orders are positions of their groups, and a colour that reads is applied.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/AssetStore.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/core/LevelManager.h"
#include "game/core/TextTrim.h"
#include "game/flow/GameManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "platform/analytics/Analytics.h"

#include <charconv>
#include <memory>
#include <optional>
#include <set>

namespace
{
using R = RemoteValuesController;

using fuzz::Check;

// The remote keys in the order the input's lines give them ("DontUseRemoteValues" is always 0).
constexpr const char* kKeys[] = {"GainedCoinAtLevel",
                                 "RewardedCoinMultiplier",
                                 "HospitalFloorUpgradePriceList",
                                 "HospitalFloorUpgradePriceAndOrderList",
                                 "InterstitialPosition",
                                 "UpgradeWithRewardedWhenNotEnoughCurrency",
                                 "IsFreeGift",
                                 "RequiredLevelCountForGift",
                                 "GiftCoinMinAmount",
                                 "GiftCoinMaxAmount",
                                 "IsShowDisclaimerPopup",
                                 "LevelCountAtFloor",
                                 "LevelList",
                                 "IsPlayBloodParticleAtLanceCut",
                                 "SewWoundType",
                                 "ObjectPickType",
                                 "ObjectPickingPullResistance",
                                 "WoundMaterialColor",
                                 "CleanBoneMaterialColor",
                                 "DirtyBoneMaterialColor"};

constexpr int kCatalogue[] = {1, 2, 3, 55, 57};
constexpr size_t kFloors = 2;

std::vector<std::string_view> Parts(std::string_view text, char separator)
{
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == separator)
    {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// A whole 32-bit number, as the remote configuration gives numbers and booleans.
std::optional<int> Number(const std::string& text)
{
  if (text == "true")
    return 1;
  if (text == "false")
    return 0;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// A whole 32-bit number of a list part: blanks around it and a leading '+' allowed.
std::optional<int> ListNumber(std::string_view part)
{
  std::string text(Trim(part));
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
    text.erase(0, 1);
  if (text == "true" || text == "false")
    return std::nullopt;
  return Number(text);
}

// A scene with the game manager wired to a level catalogue, a hospital of two floors and the
// three remote-coloured materials, made once.
struct Game
{
  engine::Scene scene{7};
  RemoteValuesController* remote = nullptr;
  GameManager* manager = nullptr;
  LevelManager* levels = nullptr;
  Game()
  {
    remote = &scene.CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
    levels = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    for (int id : kCatalogue)
    {
      LevelData& level = scene.System<AssetStore>().CreateLevelData();
      level.ID = id;
      levels->allLevelDatas.emplace_back(&level);
    }
    engine::Object& hospitalObject = scene.CreateObject("Hospital");
    auto& hospital = hospitalObject.AddComponent<HospitalManager>();
    for (size_t f = 0; f < kFloors; ++f)
      hospital.floors.emplace_back(
          &scene.CreateObject("Floor", &hospitalObject).AddComponent<Floor>());
    scene.AwakePending();
    // The game manager is never set up (it would want the whole game wired): only its remote
    // values step runs.
    manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    manager->levelManager = levels;
    manager->hospitalManager = &hospital;
    manager->woundMaterial = std::make_shared<engine::Material>("wound");
    manager->cleanBoneMaterial = std::make_shared<engine::Material>("cleanBone");
    manager->dirtyBoneMaterial = std::make_shared<engine::Material>("dirtyBone");
  }
};

bool SameColor(const engine::Color& a, const engine::Color& b)
{
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  static Game game;
  const auto lines = Parts(fuzz::Text(data, size), '\n');
  platform::Analytics::Values values{{"DontUseRemoteValues", "0"}};
  for (size_t i = 0; i < std::size(kKeys) && i < lines.size(); ++i)
    values[kKeys[i]] = std::string(lines[i]);
  auto& analytics = game.scene.System<platform::Analytics>();
  analytics.SetFetchSource([values](auto answer) { answer(values); });
  analytics.FetchAsync([](bool) {});
  (void)analytics.Activate();

  R::ResetToBuiltInValues();
  GameData gameData;
  game.manager->gameData = &gameData;
  const engine::Color white = engine::Color::White();
  for (auto* material : {game.manager->woundMaterial.get(), game.manager->cleanBoneMaterial.get(),
                         game.manager->dirtyBoneMaterial.get()})
    material->color = white;
  game.remote->SetValues();
  game.manager->SetRemoteValues();

  auto text = [&](const char* key) { return analytics.GetString(key); };
  // Numbers and booleans: the value when it reads, else the built-in one.
  auto number = [&](const char* key, int field, int builtIn)
  {
    const auto value = Number(text(key));
    Check(field == value.value_or(builtIn), "a number was not taken as it reads");
  };
  auto flag = [&](const char* key, bool field, bool builtIn)
  {
    const auto value = Number(text(key));
    Check(field == (value ? *value == 1 : builtIn), "a boolean was not taken as it reads");
  };
  number("InterstitialPosition", R::InterstitialPosition, 2);
  number("RequiredLevelCountForGift", R::RequiredLevelCountForGift, 8);
  number("SewWoundType", R::SewWoundType, 0);
  number("ObjectPickType", R::ObjectPickType, 0);
  number("ObjectPickingPullResistance", R::ObjectPickingPullResistance, 10);
  number("GainedCoinAtLevel", R::GainedCoinAtLevel, R::kBuiltInGainedCoinAtLevel);
  number("RewardedCoinMultiplier", R::RewardedCoinMultiplier, R::kBuiltInRewardedCoinMultiplier);
  number("GiftCoinMinAmount", R::GiftCoinMinAmount, R::kBuiltInGiftCoinMinAmount);
  number("GiftCoinMaxAmount", R::GiftCoinMaxAmount, R::kBuiltInGiftCoinMaxAmount);
  flag("UpgradeWithRewardedWhenNotEnoughCurrency", R::UpgradeWithRewardedWhenNotEnoughCurrency,
       true);
  flag("IsFreeGift", R::IsFreeGift, false);
  flag("IsShowDisclaimerPopup", R::IsShowDisclaimerPopup, true);
  flag("IsPlayBloodParticleAtLanceCut", R::IsPlayBloodParticleAtLanceCut, false);
  Check(R::LevelList == text("LevelList") && R::LevelCountAtFloor == text("LevelCountAtFloor") &&
            R::HospitalFloorUpgradePriceAndOrderList ==
                text("HospitalFloorUpgradePriceAndOrderList") &&
            R::WoundMaterialColor == text("WoundMaterialColor"),
        "a text value was not taken as fetched");

  // What the game data holds after the values are applied.
  // A multiplier that would take the level's coins past the coin range is not taken (the coin
  // arithmetic saturates, so even the built-in one cannot wrap them).
  const int64_t multiplied = int64_t{gameData.gainedCoinAtLevel} * R::RewardedCoinMultiplier;
  Check(gameData.gainedCoinAtLevel >= 0 && gameData.rewardedCoinMultiplier >= 0,
        "a coin value is negative");
  Check(gameData.rewardedCoinMultiplier ==
            (R::RewardedCoinMultiplier >= 0 && multiplied <= Coins::kMax
                 ? R::RewardedCoinMultiplier
                 : R::kBuiltInRewardedCoinMultiplier),
        "the multiplier was taken past the coin range, or a usable one dropped");
  Check(gameData.giftCoinMinAmount >= 0 && gameData.giftCoinMaxAmount >= 0,
        "a gift amount is negative");
  if (R::GainedCoinAtLevel >= 0)
    Check(gameData.gainedCoinAtLevel == R::GainedCoinAtLevel, "a usable coin value was dropped");
  Check(gameData.sewWoundType == R::SewWoundType && gameData.objectPickType == R::ObjectPickType &&
            gameData.ObjectPickingPullResistance() == R::ObjectPickingPullResistance &&
            gameData.requiredLevelCountForGift == R::RequiredLevelCountForGift &&
            gameData.isFreeGift == R::IsFreeGift,
        "a value did not reach the game data");
  const int position = static_cast<int>(gameData.interstitialPosition);
  Check(position >= 1 && position <= GameData::GetMaxInterstitialPositionValue,
        "the interstitial position is out of range");

  // The play order: catalogue levels only, each named by a part of the list.
  std::set<int> named;
  const std::string levelList = text("LevelList");
  for (std::string_view part : Parts(levelList, '.'))
    if (const auto id = ListNumber(part))
      named.insert(*id);
  size_t expected = 0;
  for (int id : kCatalogue)
    expected += named.contains(id) ? 1 : 0;
  std::set<int> ordered;
  for (const auto& level : game.levels->PlayOrder())
  {
    Check(level && named.contains(level->ID),
          "the play order holds a level the list does not name");
    ordered.insert(level->ID);
  }
  Check(ordered.size() == expected, "a catalogue level named by the list is missing");

  // The floors: one slot per level count, filled only for the hospital's floors.
  const std::string levelCounts = text("LevelCountAtFloor");
  const auto counts = Parts(Trim(levelCounts), '.');
  Check(gameData.floorData.size() == counts.size(), "the floors do not follow the level counts");
  for (size_t i = 0; i < counts.size(); ++i)
  {
    const auto count = ListNumber(counts[i]);
    const bool usable = i < kFloors && count && *count >= 0;
    Check(gameData.floorData[i].has_value() == usable, "a floor slot is filled wrongly");
    if (usable)
      Check(gameData.floorData[i]->stageCount == *count, "a floor's level count was changed");
  }

  // The floor upgrades: one order and price list per group, the order holding item positions.
  const std::string upgrades = text("HospitalFloorUpgradePriceAndOrderList");
  const auto groups = Parts(upgrades, ',');
  Check(gameData.hospitalFloorItemsUnlockLevelList.size() == groups.size() &&
            gameData.hospitalFloorUpgradePriceList.size() == groups.size(),
        "the upgrade lists do not have one entry per group");
  for (size_t g = 0; g < groups.size(); ++g)
  {
    const auto& order = gameData.hospitalFloorItemsUnlockLevelList[g];
    const size_t items = Parts(Trim(groups[g]), '_').size();
    Check(order.size() == items, "an upgrade order does not have one slot per item");
    for (int slot : order)
      Check(slot >= 0 && static_cast<size_t>(slot) < items, "an upgrade order slot is no item");
    Check(gameData.hospitalFloorUpgradePriceList[g].size() < std::max<size_t>(items, 1),
          "a group has more prices than items after its first");
  }

  // Colours: applied when they read, else left as they were.
  const std::pair<const char*, engine::Material*> colours[] = {
      {"WoundMaterialColor", game.manager->woundMaterial.get()},
      {"CleanBoneMaterialColor", game.manager->cleanBoneMaterial.get()},
      {"DirtyBoneMaterialColor", game.manager->dirtyBoneMaterial.get()}};
  for (const auto& [key, material] : colours)
  {
    const auto colour = engine::ParseHtmlColor(text(key));
    Check(SameColor(material->color, colour.value_or(white)), "a colour was not applied as read");
  }
  return 0;
}
