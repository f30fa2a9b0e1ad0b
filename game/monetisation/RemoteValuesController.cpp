/*
 * Fills the static value fields from the platform's remote configuration, driven by one table that
 * pairs each key with its field and built-in value. Awake resets the fields, registers the
 * built-ins as defaults, reads what the platform holds and starts a fetch; FetchComplete later
 * activates a successful result and reads again through Refresh, unless _valuesApplied is already
 * set. Reading goes through SetValues, where DontUseRemoteValues decides first whether the other
 * keys are looked at. Built-ins written as literals stand both in the table and in the field
 * definitions, so the two have to be changed together.
 */
#include "game/monetisation/RemoteValuesController.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "platform/analytics/Analytics.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

using engine::Log;

namespace
{
const char* const kPriceList =
    "300.500.800.2000.5000.10000.15000.25000 , 300.500.800.2000.5000.10000.15000.25000";
const char* const kPriceAndOrderList =
    "1.0 _ 2.100 _ 3.-1 _ 4.200 _ 5.-1 _ 6.300 _ 7.-1 _ 8.400 _ 9.-1 _ 10.500  ,  "
    "1.0 _ 2.150 _ 3.-1 _ 4.250 _ 5.-1 _ 6.350 _ 7.-1 _ 8.450 _ 9.-1 _ 10.550  ,  "
    "1.0 _ 2.200 _ 3.-1 _ 4.300 _ 5.-1 _ 6.400 _ 7.-1";
const char* const kLevelList = "55.57.60.56.61.62.64.63.59.65.58.55.57.60.56.61.1.3.4.5.6.7.8.9."
                               "10.11.12.13.14.15.16.17.18.19.20";

using R = RemoteValuesController;

// One remote value: its key, its field and its built-in value.
struct Entry
{
  const char* key;
  // The type held by field must match the one in builtIn: int with int, bool with bool,
  // std::string with const char*. ResetToBuiltInValues reads builtIn by the field's type, and
  // std::get throws std::bad_variant_access on a mismatch.
  std::variant<int*, bool*, std::string*> field;
  std::variant<int, bool, const char*> builtIn;
};

// Table order is the order the values are read in.
const std::vector<Entry>& Entries()
{
  static const std::vector<Entry> entries = {
      {"GainedCoinAtLevel", &R::GainedCoinAtLevel, R::kBuiltInGainedCoinAtLevel},
      {"RewardedCoinMultiplier", &R::RewardedCoinMultiplier, R::kBuiltInRewardedCoinMultiplier},
      {"HospitalFloorUpgradePriceList", &R::HospitalFloorUpgradePriceList, kPriceList},
      {"HospitalFloorUpgradePriceAndOrderList", &R::HospitalFloorUpgradePriceAndOrderList,
       kPriceAndOrderList},
      {"InterstitialPosition", &R::InterstitialPosition, 2},
      {"UpgradeWithRewardedWhenNotEnoughCurrency", &R::UpgradeWithRewardedWhenNotEnoughCurrency,
       true},
      {"IsFreeGift", &R::IsFreeGift, false},
      {"RequiredLevelCountForGift", &R::RequiredLevelCountForGift, 8},
      {"GiftCoinMinAmount", &R::GiftCoinMinAmount, R::kBuiltInGiftCoinMinAmount},
      {"GiftCoinMaxAmount", &R::GiftCoinMaxAmount, R::kBuiltInGiftCoinMaxAmount},
      {"IsShowDisclaimerPopup", &R::IsShowDisclaimerPopup, true},
      {"LevelCountAtFloor", &R::LevelCountAtFloor, "9.11.10"},
      {"LevelList", &R::LevelList, kLevelList},
      {"IsPlayBloodParticleAtLanceCut", &R::IsPlayBloodParticleAtLanceCut, false},
      {"SewWoundType", &R::SewWoundType, 0},
      {"ObjectPickType", &R::ObjectPickType, 0},
      {"DontUseRemoteValues", &R::DontUseRemoteValues, true},
      {"ObjectPickingPullResistance", &R::ObjectPickingPullResistance, 10},
      {"WoundMaterialColor", &R::WoundMaterialColor, "811F1F"},
      {"CleanBoneMaterialColor", &R::CleanBoneMaterialColor, "ABABA5"},
      {"DirtyBoneMaterialColor", &R::DirtyBoneMaterialColor, "FFFFFF"},
  };
  return entries;
}

// The text of a number value as a whole 32-bit number; "true" and "false" read 1 and 0.
std::optional<int> ReadInt(const std::string& text)
{
  if (text == "true")
    return 1;
  if (text == "false")
    return 0;
  // from_chars takes a minus sign but no leading space or plus, and stops at the first character
  // it cannot use. So "12" gives 12, "12a" fails because stop falls short of end, and "3000000000"
  // fails as out of range.
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

// Reads `key` into `field` (a number or a boolean); a text that is not a number keeps the field.
template <class T> void ReadNumber(const platform::Analytics& analytics, const char* key, T& field)
{
  const std::string text = analytics.GetString(key);
  const std::optional<int> value = ReadInt(text);
  if (!value)
  {
    Log::Warning(std::string("RemoteValuesController: \"") + key + "\" = \"" + text +
                 "\" is not a whole 32-bit number; keeping " + std::to_string(field));
    return;
  }
  // For a boolean only 1 is true: 2 or -1 reads as false rather than being rejected.
  if constexpr (std::is_same_v<T, bool>)
    field = *value == 1;
  else
    field = *value;
}
} // namespace

int RemoteValuesController::GainedCoinAtLevel = kBuiltInGainedCoinAtLevel;
int RemoteValuesController::RewardedCoinMultiplier = kBuiltInRewardedCoinMultiplier;
std::string RemoteValuesController::HospitalFloorUpgradePriceList = kPriceList;
std::string RemoteValuesController::HospitalFloorUpgradePriceAndOrderList = kPriceAndOrderList;
int RemoteValuesController::InterstitialPosition = 2;
bool RemoteValuesController::UpgradeWithRewardedWhenNotEnoughCurrency = true;
bool RemoteValuesController::IsFreeGift = false;
int RemoteValuesController::RequiredLevelCountForGift = 8;
int RemoteValuesController::GiftCoinMinAmount = kBuiltInGiftCoinMinAmount;
int RemoteValuesController::GiftCoinMaxAmount = kBuiltInGiftCoinMaxAmount;
bool RemoteValuesController::IsShowDisclaimerPopup = true;
std::string RemoteValuesController::LevelCountAtFloor = "9.11.10";
std::string RemoteValuesController::LevelList = kLevelList;
bool RemoteValuesController::IsPlayBloodParticleAtLanceCut = false;
int RemoteValuesController::SewWoundType = 0;
int RemoteValuesController::ObjectPickType = 0;
bool RemoteValuesController::DontUseRemoteValues = true;
int RemoteValuesController::ObjectPickingPullResistance = 10;
std::string RemoteValuesController::WoundMaterialColor = "811F1F";
std::string RemoteValuesController::CleanBoneMaterialColor = "ABABA5";
std::string RemoteValuesController::DirtyBoneMaterialColor = "FFFFFF";
bool RemoteValuesController::isRemoteValuesInitialized = false;
// While this is false, a finished fetch may still change the fields. MarkValuesApplied sets it and
// ResetToBuiltInValues clears it.
bool RemoteValuesController::_valuesApplied = false;

void RemoteValuesController::ResetToBuiltInValues()
{
  for (const Entry& e : Entries())
    std::visit(
        [&](auto* field)
        {
          using T = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>)
            *field = std::get<const char*>(e.builtIn);
          else
            *field = std::get<T>(e.builtIn);
        },
        e.field);
  // Both flags go back too, so that a fetch started by the next scene is able to change the fields
  // again.
  isRemoteValuesInitialized = false;
  _valuesApplied = false;
}

void RemoteValuesController::Awake()
{
  // Statics outlive a scene, so leftovers are cleared at both ends: here and in the teardown
  // callback, which captures nothing and so does not depend on this component still existing.
  ResetToBuiltInValues();
  scene().OnTeardown([] { ResetToBuiltInValues(); });

  auto& analytics = scene().System<platform::Analytics>();
  analytics.SetAnalyticsCollectionEnabled(true);
  // Booleans are registered as 0/1, so that their number reading is defined.
  platform::Analytics::Values defaults;
  for (const Entry& e : Entries())
    defaults[e.key] = std::visit(
        [](auto v) -> std::string
        {
          if constexpr (std::is_same_v<decltype(v), const char*>)
            return v;
          else
            return std::to_string(static_cast<int>(v));
        },
        e.builtIn);
  // The defaults have to be registered before SetValues reads, because they answer for keys that
  // have no activated value; the built-in DontUseRemoteValues goes in as "1".
  analytics.SetDefaults(std::move(defaults));
  Log::Info("RemoteConfig configured and ready!");
  isRemoteValuesInitialized = true;
  SetValues();

  Log::Info("Fetching data...");
  // The fetch may end after the component is destroyed, so the callback holds a Ref and does
  // nothing once Get returns null.
  engine::Ref<RemoteValuesController> self(this);
  analytics.FetchAsync(
      [self](bool success)
      {
        if (RemoteValuesController* controller = self.Get())
          controller->FetchComplete(success);
      });

  _connections += analytics.OnTokenReceived.Subscribe(
      [](const std::string& token) { Log::Info("Received Registration Token: " + token); });
  _connections += analytics.OnMessageReceived.Subscribe(
      [](const std::string& sender) { Log::Info("Received a new message from: " + sender); });
}

void RemoteValuesController::OnDestroy()
{
  _connections.Clear();
}

void RemoteValuesController::FetchComplete(bool success)
{
  Log::Info("fetch completed!!!!!!!!!");
  Log::Info(success ? "Fetch completed successfully!" : "Fetch encountered an error.");
  auto& analytics = scene().System<platform::Analytics>();
  // The success argument only shapes the log line; the platform's own status decides whether
  // anything is taken.
  switch (analytics.LastFetchStatus())
  {
  case platform::Analytics::FetchStatus::Success:
    // Activation comes before Refresh, since SetValues reads the platform's current values. It
    // also happens when Refresh returns early, which is how late values come to be there at the
    // next launch.
    analytics.Activate();
    Log::Info("Remote data loaded and ready (last fetch time " + analytics.LastFetchTime() + ").");
    Refresh();
    break;
  case platform::Analytics::FetchStatus::Pending:
    Log::Info("Latest Fetch call still pending.");
    break;
  case platform::Analytics::FetchStatus::Throttled:
    Log::Info("Fetch throttled until " + analytics.LastFetchTime());
    break;
  default:
    Log::Info("Fetch failed for unknown reason");
    break;
  }
}

void RemoteValuesController::Refresh()
{
  // This run's values are already applied: the fetched ones are kept for the next launch.
  if (_valuesApplied)
    return;
  SetValues();
}

void RemoteValuesController::SetValues()
{
  Log::Info("Set values triggered");
  const auto& analytics = scene().System<platform::Analytics>();
  // The switch is read ahead of the table because it gates everything else. It starts as true, so
  // the fields keep what they hold until the platform's text reads as a number other than 1, such
  // as "0" or "false"; an unreadable text leaves the switch as it was.
  ReadNumber(analytics, "DontUseRemoteValues", DontUseRemoteValues);
  if (DontUseRemoteValues)
    return;
  for (const Entry& e : Entries())
  {
    if (std::string_view(e.key) == "DontUseRemoteValues")
      continue;
    std::visit(
        [&](auto* field)
        {
          using T = std::remove_pointer_t<decltype(field)>;
          // Texts are taken as they come, even when empty; no format is checked here.
          if constexpr (std::is_same_v<T, std::string>)
            *field = analytics.GetString(e.key);
          else
            ReadNumber(analytics, e.key, *field);
        },
        e.field);
  }
}
