/*
 * Plain records that analytics events are built from, each with its JSON keys at the end. UserData
 * is the one kept between runs; an event copies its id, first-touch time and location while being
 * constructed, so a later change reaches only events made afterwards. Device, application and
 * attribution facts are copied into the event in the same way.
 */
#pragma once

#include "engine/storage/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vela
{

// Last known geo location; every text is null until the identity service answered.
struct GeoLocation
{
  std::optional<std::string> Continent;
  std::optional<std::string> Country;
  std::optional<std::string> Region;
  std::optional<std::string> City;
};

// The persistent analytics user record, stored under "Vela.AnalyticsUserData".
struct UserData
{
  std::string UserId;
  int64_t FirstTouchTimestamp = 0; // ms since 1970-01-01 UTC
  // Becomes the "session_number" user property of an event.
  int32_t AmountSession = 0;
  std::string AdvertisingIdentifier;
  GeoLocation Location;
};

// One event parameter; values are always texts.
struct Parameter
{
  // Need not be unique within an event: parameters are appended unchecked, and
  // EventBase::FindParameter returns the first match.
  std::string Key;
  std::string Value;
};

// Filled anew for each stamped event by DeviceRecordNow, which writes an empty carrier or locale
// as "unknown" and IsTablet as "1" or "0".
struct DeviceRecord
{
  std::string Model;
  std::string OperatingSystem;
  std::string OperatingSystemVersion;
  std::string Language;
  std::string DeviceId;
  std::string WifiState;
  std::string Carrier;
  std::string Locale;
  std::string IsTablet;
};

struct AppInfoRecord
{
  std::string Id;
  std::string AppVersion;
  std::string EngineVersion;
  std::string SdkVersion;
  std::string GameId;
};

// The attribution SDK's current attribution, field by field.
struct AttributionRecord
{
  std::string AdId;
  std::string Network;
  std::string AdGroup;
  std::string Campaign;
  std::string Creative;
  std::string ClickLabel;
  std::string TrackerName;
  std::string TrackerToken;
};

// The quoted names are the keys in sent and stored JSON. A member can be renamed without touching
// them, but a changed key no longer matches records that are already stored.
STITCHWORKS_JSON_RECORD_NAMED(GeoLocation, (Continent, "continent"), (Country, "country"),
                              (Region, "region"), (City, "city"))
STITCHWORKS_JSON_RECORD_NAMED(UserData, (UserId, "user_id"),
                              (FirstTouchTimestamp, "first_touch_timestamp"),
                              (AmountSession, "amount_session"),
                              (AdvertisingIdentifier, "advertising_id"), (Location, "geo"))
STITCHWORKS_JSON_RECORD_NAMED(Parameter, (Key, "key"), (Value, "value"))
STITCHWORKS_JSON_RECORD_NAMED(DeviceRecord, (Model, "model"), (OperatingSystem, "operating_system"),
                              (OperatingSystemVersion, "operating_system_version"),
                              (Language, "language"), (DeviceId, "device_id"),
                              (WifiState, "wifi_state"), (Carrier, "carrier"), (Locale, "locale"),
                              (IsTablet, "is_tablet"))
STITCHWORKS_JSON_RECORD_NAMED(AppInfoRecord, (Id, "id"), (AppVersion, "app_version"),
                              (EngineVersion, "engine_version"), (SdkVersion, "sdk_version"),
                              (GameId, "game_id"))
STITCHWORKS_JSON_RECORD_NAMED(AttributionRecord, (AdId, "ad_id"), (Network, "network"),
                              (AdGroup, "ad_group"), (Campaign, "campaign"), (Creative, "creative"),
                              (ClickLabel, "click_label"), (TrackerName, "tracker_name"),
                              (TrackerToken, "tracker_token"))

} // namespace vela
