/*
 * Stamps new analytics events and turns parameter values into text. The constructor records device
 * and application facts as they are at that moment, then adds what the registered VelaAnalytics
 * knows about the player. Parameters come afterwards through AddParameter, where ParameterText
 * converts each value, so an event holds finished texts and stays the same however late it is
 * sent.
 */
#include "vela/analytics/EventBase.h"

#include "engine/core/Scene.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Clock.h"
#include "vela/core/Device.h"
#include "vela/core/Ids.h"
#include "vela/core/VelaRuntime.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"

#include <charconv>

namespace vela
{
namespace
{
template <class F> std::string Shortest(F value)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

DeviceRecord DeviceRecordNow()
{
  const DeviceFacts& facts = Device::Current();
  DeviceRecord d;
  d.Model = facts.model;
  d.OperatingSystem = facts.operatingSystem;
  const std::string& os = facts.operatingSystem;
  const size_t end = os.find_last_not_of(' ');
  if (end == std::string::npos)
  {
    // Empty or all-blank text is copied as it is, without the "Android " prefix.
    d.OperatingSystemVersion = os;
  }
  else
  {
    // Keeps the last word, ignoring trailing blanks. For "Android OS 13 " end is 12 and blank is
    // 10, so substr(11, 2) yields "13" and the result is "Android 13". Without an inner blank the
    // whole trimmed text is used.
    const size_t blank = os.find_last_of(' ', end);
    d.OperatingSystemVersion =
        "Android " +
        (blank == std::string::npos ? os.substr(0, end + 1) : os.substr(blank + 1, end - blank));
  }
  d.Language = facts.language;
  d.DeviceId = facts.deviceId;
  d.WifiState = Device::WifiState();
  d.Carrier = facts.carrier.empty() ? std::string("unknown") : facts.carrier;
  d.Locale = facts.locale.empty() ? std::string("unknown") : facts.locale;
  d.IsTablet = std::string(Device::IsTablet() ? "1" : "0");
  return d;
}

AppInfoRecord AppInfoNow()
{
  // Stands in while there is no current scene, so an event can be built then too; static because
  // app may refer to it.
  static const engine::Application kDefaults;
  engine::Scene* scene = VelaRuntime::CurrentScene();
  const engine::Application& app = scene ? scene->application() : kDefaults;
  AppInfoRecord a;
  a.Id = app.bundleId;
  a.AppVersion = app.version;
  a.EngineVersion = "stitchworks-engine/" + app.version;
  a.SdkVersion = Version::Number;
  a.GameId = VelaSettings::Current().OrvoGameId;
  return a;
}
} // namespace

std::string InvariantText(double value)
{
  return Shortest(value);
}
// Kept apart from the double overload: 0.1f gives "0.1" here, while widened to double it would
// give "0.10000000149011612".
std::string InvariantText(float value)
{
  return Shortest(value);
}

std::string ParameterText(const ParameterValue& value)
{
  return std::visit(
      [](const auto& v) -> std::string
      {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_floating_point_v<T>)
          return Shortest(v);
        else
          return std::to_string(v);
      },
      value);
}

EventBase::EventBase(std::string eventType)
    : EventId(NewGuid()), EventTimestamp(UnixTimeMs()), EventType(std::move(eventType)),
      Device(DeviceRecordNow()), AppInfo(AppInfoNow())
{
  const VelaAnalytics* analytics = VelaAnalytics::Registered();
  if (!analytics)
    return;
  // Copied before the user record is checked, so an event can carry attribution without a user id.
  Attribution = analytics->UserAttribution;
  const UserData* user = analytics->GetUserData();
  if (!user)
    return;
  UserId = user->UserId;
  FirstEventTimestamp = user->FirstTouchTimestamp;
  Location = user->Location;
  UserProperties.push_back({"session_id", std::to_string(analytics->GetSessionId())});
  UserProperties.push_back({"session_number", std::to_string(user->AmountSession)});
  UserProperties.push_back({"advertising_id", user->AdvertisingIdentifier});
  UserProperties.push_back({"is_lat", user->AdvertisingIdentifier == kZeroGuid ? "1" : "0"});
  UserProperties.push_back({"timezone_offset", Shortest(LocalUtcOffsetSeconds())});
}

void EventBase::AddParameter(std::string key, const ParameterValue& value)
{
  EventData.push_back({std::move(key), ParameterText(value)});
}

void EventBase::AddParameters(const ExtraParams& extraParams)
{
  for (const auto& [key, value] : extraParams)
    AddParameter(key, value);
}

std::optional<std::string> EventBase::FindParameter(const std::string& key) const
{
  for (const auto& p : EventData)
    if (p.Key == key)
      return p.Value;
  return std::nullopt;
}

} // namespace vela
