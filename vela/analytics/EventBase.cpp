/*
 * Stamps new analytics events and turns their parameter values into text. The typed constructor
 * collects device and app facts, then copies what the analytics front knows of the attribution and
 * the user, stopping at the first of these that is absent. Parameters are appended afterwards and
 * become text on entry: AddParameter calls ParameterText, which sends floats and doubles through
 * InvariantForm. That text does not depend on the device's locale.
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

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vela
{
namespace
{
// The invariant culture's default text of a float or double: the shortest digits that read back
// as the same value, written plainly while the decimal exponent lies in [-5, `precision`) (or
// within the digits themselves), else as d.dddE+XX with at least two exponent digits.
template <class F> std::string InvariantForm(F value, int precision)
{
  // These are handled first because to_chars writes them without an exponent, which the parsing
  // below relies on.
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back: 1234.5 becomes
  // "1.2345e+03", hence digits "12345" and exponent 3. The longest double takes 24 characters, so
  // the buffer suffices.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const bool negative = text.front() == '-';
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.')
      digits += c;
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  std::string out = negative ? "-" : "";
  // The sign of a negative zero is kept: -0.0 gives "-0".
  if (value == 0)
    return out + "0";
  const int count = static_cast<int>(digits.size());
  const int scale = exponent + 1; // digits before the decimal point
  // For a double, 1e14 has scale 15 and stays plain, while 1e15 has scale 16 and becomes "1E+15".
  // 1234567890123456 also has scale 16 but 16 digits of its own, so it stays plain. At the small
  // end 0.0001 (scale -3) is plain and 0.00001 (scale -4) is "1E-05".
  if (scale > std::max(count, precision) || scale < -3)
  {
    out += digits.substr(0, 1);
    if (count > 1)
      out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (magnitude < 10)
      out += '0';
    return out + std::to_string(magnitude);
  }
  // 0.00123 has digits "123" and scale -2, so two zeros follow the point.
  if (scale <= 0)
    return out + "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
  // 1500 has digits "15" and scale 4, so two zeros are appended. Below, 12.5 with digits "125" and
  // scale 2 is split after "12".
  if (scale >= count)
    return out + digits + std::string(static_cast<size_t>(scale - count), '0');
  return out + digits.substr(0, static_cast<size_t>(scale)) + "." +
         digits.substr(static_cast<size_t>(scale));
}

DeviceRecord DeviceRecordNow()
{
  const DeviceFacts& facts = Device::Current();
  DeviceRecord d;
  d.Model = facts.model;
  d.OperatingSystem = facts.operatingSystem;
  const std::string& os = facts.operatingSystem;
  // The version is the last word of the system's text: in "Android OS 14" end is 12 and the blank
  // is at 10, which gives "Android 14". Trailing blanks are ignored, and a text of nothing but
  // blanks, or an empty one, is kept without the prefix.
  const size_t end = os.find_last_not_of(' ');
  if (end == std::string::npos)
  {
    d.OperatingSystemVersion = os;
  }
  else
  {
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
  // Supplies default values when no scene is running; static, so that the reference below stays
  // valid.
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
  return InvariantForm(value, 15);
}
std::string InvariantText(float value)
{
  // Floats need their own overload: widened to double, 0.1f would read "0.10000000149011612"
  // instead of "0.1".
  return InvariantForm(value, 7);
}

std::string ParameterText(const ParameterValue& value)
{
  return std::visit(
      [](const auto& v) -> std::string
      {
        using T = std::decay_t<decltype(v)>;
        // Booleans are picked out before the last branch, where std::to_string would write them as
        // "1" and "0".
        if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_floating_point_v<T>)
          return InvariantText(v);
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
  // Whole numbers carry no decimal point: an offset of 7200 seconds reads "7200".
  UserProperties.push_back({"timezone_offset", InvariantText(LocalUtcOffsetSeconds())});
}

void EventBase::AddParameter(std::string key, const ParameterValue& value)
{
  // Keys are not checked for duplicates: a repeated key is stored twice, and FindParameter returns
  // the earlier value.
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
