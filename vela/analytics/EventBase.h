#pragma once

#include "engine/storage/Json.h"
#include "vela/analytics/AnalyticsRecords.h"
#include "vela/core/AdUnitType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vela
{

// A value of an extra event parameter; written as text (integers in decimal digits, floats and
// doubles as InvariantText writes them, booleans as "True"/"False").
using ParameterValue = std::variant<int32_t, int64_t, float, double, bool, std::string>;
// Extra parameters in the order they are to be added.
using ExtraParams = std::vector<std::pair<std::string, ParameterValue>>;

std::string ParameterText(const ParameterValue& value);

// An analytics event in the form the collection service receives. Constructing an event with a
// type stamps it: a new GUID id, the creation time, the device and app records and, when the
// analytics front is running, its attribution; when the front has a user record, also the user
// id, first-event time, location and the session parameters. Events differ only in their type
// and parameters, so the event kinds below add no fields: copying one into an EventBase keeps
// everything.
struct EventBase
{
  std::string EventId;
  int64_t EventTimestamp = 0;
  std::string EventType;
  std::optional<std::string> UserId;
  int64_t FirstEventTimestamp = 0;
  DeviceRecord Device;
  GeoLocation Location;
  AppInfoRecord AppInfo;
  std::string Platform = "android";
  std::optional<AttributionRecord> Attribution;
  std::vector<Parameter> EventData;
  std::vector<Parameter> UserProperties;

  // An empty event (for reading stored or received JSON).
  EventBase() = default;
  explicit EventBase(std::string eventType);

  void AddParameter(std::string key, const ParameterValue& value);
  void AddParameters(const ExtraParams& extraParams);
  // The value of the first event parameter with this key, if any.
  std::optional<std::string> FindParameter(const std::string& key) const;
};

// The invariant culture's default text: the shortest digits that read back as the same value,
// with a dot; plain from 1E-05 up to 1E+15 (a float: 1E+07) or as far as its digits reach
// ("100000", "0.0001"), else with an exponent ("1E+15", "1E-05", "1.5E-07").
std::string InvariantText(double value);
std::string InvariantText(float value);

STITCHWORKS_JSON_RECORD_NAMED(EventBase, (EventId, "event_id"), (EventTimestamp, "event_timestamp"),
                              (EventType, "event_type"), (UserId, "user_id"),
                              (FirstEventTimestamp, "first_event_timestamp"), (Device, "device"),
                              (Location, "location"), (AppInfo, "app_info"), (Platform, "platform"),
                              (Attribution, "attribution"), (EventData, "event_data"),
                              (UserProperties, "user_properties"))

} // namespace vela
