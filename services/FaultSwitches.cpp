/*
 * Turns fault descriptions, written either as switch text or as a JSON object, into Fault records,
 * and keeps one record per endpoint on a board. Both parsers fill a local Fault and hand it over
 * only once the whole input has passed. FaultBoard::Set stores such a record, Take hands out a
 * copy and uses up one of its counted requests, and ToJson shows what is still in force. The
 * board's methods lock one mutex, so a lookup and its countdown are a single step for concurrent
 * callers.
 */
#include "services/FaultSwitches.h"

#include <charconv>

namespace services
{

// The switch names here are the ones ParseFaultSwitchList compares against. The JSON form spells
// two of them differently: delay_ms and wrong_key.
const char* const kFaultHelp =
    "Fault switches (--fault ENDPOINT:SWITCH[,SWITCH...], repeatable; or POST /_control/faults):\n"
    "  status=N     answer with HTTP status N (the body from body=, else empty)\n"
    "  body=TEXT    with status=: the answer body; without: replaces the answer JSON (sealed as\n"
    "               usual), e.g. a valid sealed body that is not the expected JSON\n"
    "  delay=MS     wait MS milliseconds before answering (the SDK gives up after 5000)\n"
    "  drop         close the connection in the middle of the answer\n"
    "  garbage      a 200 answer whose body is neither sealed nor JSON\n"
    "  wrong-key    seal the answer with another key than the shared one\n"
    "  times=N      apply to the next N requests only (default: until cleared)\n"
    "ENDPOINT is one of GDPRGetConsent, GDPRSetConsent, GetGameConfig, IdentityGeoLocation,\n"
    "CrossPromo, Analytics.\n";

namespace
{
// Accepts a number only if it fills the whole text: "12ab" stops early and fails, as do an empty
// text and a value too large for int32_t. `out` may be written even on failure ("12ab" leaves 12),
// so callers parse into a record they discard.
bool ParseInt(const std::string& text, int32_t& out)
{
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool Endpoint(const std::string& name, vela::RequestType& out, std::string* error)
{
  if (auto type = vela::ParseRequestType(name))
  {
    out = *type;
    return true;
  }
  if (error)
    *error = "unknown endpoint \"" + name +
             "\" (one of GDPRGetConsent, GDPRSetConsent, GetGameConfig, IdentityGeoLocation, "
             "CrossPromo, Analytics)";
  return false;
}
} // namespace

// `fault` is written on success only, but `endpoint` is already set once its name is recognised,
// even if a later switch is refused.
bool ParseFaultSwitchList(const std::string& text, vela::RequestType& endpoint, Fault& fault,
                          std::string* error)
{
  const size_t colon = text.find(':');
  if (colon == std::string::npos)
  {
    if (error)
      *error = "\"" + text + "\": expected ENDPOINT:SWITCH[,SWITCH...]";
    return false;
  }
  if (!Endpoint(text.substr(0, colon), endpoint, error))
    return false;
  Fault parsed;
  std::string rest = text.substr(colon + 1);
  // body= takes the rest of the text, commas included, so it comes last.
  while (!rest.empty())
  {
    std::string item;
    if (rest.rfind("body=", 0) == 0)
    {
      item = rest;
      rest.clear();
    }
    else
    {
      // With "status=503,body=a,b" the first pass takes "status=503" and leaves "body=a,b", which
      // the branch above then takes whole. A trailing comma leaves nothing and ends the loop,
      // while a doubled one gives an empty item, refused as an unknown switch.
      const size_t comma = rest.find(',');
      item = rest.substr(0, comma);
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    // Only the first '=' splits, so a body may contain more of them. Without one, `name` is the
    // whole item, and the plain switches below require that: "drop=1" is refused.
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    auto bad = [&](const std::string& why)
    {
      if (error)
        *error = "\"" + text + "\": " + why;
      return false;
    };
    if (name == "status")
    {
      if (!ParseInt(value, parsed.status) || parsed.status < 100 || parsed.status > 599)
        return bad("status needs a number from 100 to 599, found \"" + value + "\"");
    }
    else if (name == "body")
    {
      parsed.body = value;
      parsed.hasBody = true;
    }
    else if (name == "delay")
    {
      if (!ParseInt(value, parsed.delayMs) || parsed.delayMs < 0)
        return bad("delay needs milliseconds, found \"" + value + "\"");
    }
    else if (name == "times")
    {
      if (!ParseInt(value, parsed.times) || parsed.times < 0)
        return bad("times needs a count, found \"" + value + "\"");
    }
    else if (name == "drop" && eq == std::string::npos)
      parsed.drop = true;
    else if (name == "garbage" && eq == std::string::npos)
      parsed.garbage = true;
    else if (name == "wrong-key" && eq == std::string::npos)
      parsed.wrongKey = true;
    else
      return bad("unknown switch \"" + item + "\"");
  }
  if (!parsed.Any())
  {
    if (error)
      *error = "\"" + text + "\": no switch given";
    return false;
  }
  fault = parsed;
  return true;
}

bool ParseFaultJson(const std::string& text, vela::RequestType& endpoint, Fault& fault,
                    std::string* error)
{
  auto value = engine::Json::Parse(text, error);
  if (!value)
    return false;
  if (!value->is_object())
  {
    if (error)
      *error = "expected a JSON object";
    return false;
  }
  auto it = value->find("endpoint");
  if (it == value->end() || !it->is_string())
  {
    if (error)
      *error = "endpoint: expected the name of an endpoint";
    return false;
  }
  if (!Endpoint(it->get<std::string>(), endpoint, error))
    return false;
  Fault parsed;
  for (const auto& member : value->items())
  {
    const std::string& key =
        member.key(); // a plain name: lambdas cannot capture bindings in clang 14
    const auto& item = member.value();
    // Callers pass the type test first in an && chain, so get() runs only on a value of the right
    // kind.
    auto need = [&](bool ok, const char* what)
    {
      if (!ok && error)
        *error = key + ": expected " + what;
      return ok;
    };
    if (key == "endpoint")
      continue;
    if (key == "status")
    {
      if (!need(item.is_number_integer() && item.get<int64_t>() >= 100 &&
                    item.get<int64_t>() <= 599,
                "a status from 100 to 599"))
        return false;
      parsed.status = item.get<int32_t>();
    }
    else if (key == "body")
    {
      if (!need(item.is_string(), "a string"))
        return false;
      parsed.body = item.get<std::string>();
      parsed.hasBody = true;
    }
    else if (key == "delay_ms" || key == "times")
    {
      // Checked as 64-bit before the narrowing to int32_t below. The upper bound of 3600000
      // applies to both members and exists only in the JSON form.
      if (!need(item.is_number_integer() && item.get<int64_t>() >= 0 &&
                    item.get<int64_t>() <= 3600000,
                "a non-negative whole number"))
        return false;
      (key == "times" ? parsed.times : parsed.delayMs) = item.get<int32_t>();
    }
    else if (key == "drop" || key == "garbage" || key == "wrong_key")
    {
      if (!need(item.is_boolean(), "true or false"))
        return false;
      (key == "drop"      ? parsed.drop
       : key == "garbage" ? parsed.garbage
                          : parsed.wrongKey) = item.get<bool>();
    }
    else
    {
      if (error)
        *error = key + ": unknown switch";
      return false;
    }
  }
  // Any() is not asked here, unlike in the text form: a record for which it is false still
  // succeeds, and FaultBoard::Set then removes the endpoint's fault.
  fault = parsed;
  return true;
}

// Members at zero or false are left out. The body goes by hasBody instead, so an empty body that
// was set still shows.
engine::Json::Value FaultToJson(const Fault& f)
{
  engine::Json::Value v = engine::Json::Value::object();
  if (f.status)
    v["status"] = f.status;
  if (f.hasBody)
    v["body"] = f.body;
  if (f.delayMs)
    v["delay_ms"] = f.delayMs;
  if (f.drop)
    v["drop"] = true;
  if (f.garbage)
    v["garbage"] = true;
  if (f.wrongKey)
    v["wrong_key"] = true;
  if (f.times)
    v["times"] = f.times;
  return v;
}

// Replaces the endpoint's earlier fault whole; switches are not merged.
void FaultBoard::Set(vela::RequestType endpoint, const Fault& fault)
{
  std::lock_guard lock(_mutex);
  if (fault.Any())
    _faults[endpoint] = fault;
  else
    _faults.erase(endpoint);
}

void FaultBoard::Clear(std::optional<vela::RequestType> endpoint)
{
  std::lock_guard lock(_mutex);
  if (endpoint)
    _faults.erase(*endpoint);
  else
    _faults.clear();
}

Fault FaultBoard::Take(vela::RequestType endpoint)
{
  std::lock_guard lock(_mutex);
  auto it = _faults.find(endpoint);
  if (it == _faults.end())
    return {};
  // Copied before the countdown, since the erase below invalidates `it`. With times=2 the first
  // call returns 2 and stores 1, the second returns 1 and erases the entry, and the third finds
  // nothing. A count of 0 is never lowered, so that fault stays until it is cleared or replaced.
  Fault fault = it->second;
  if (it->second.times > 0 && --it->second.times == 0)
    _faults.erase(it);
  return fault;
}

// Reading uses up no request; "times" shows the requests left, not the number first set.
engine::Json::Value FaultBoard::ToJson() const
{
  std::lock_guard lock(_mutex);
  engine::Json::Value v = engine::Json::Value::object();
  for (const auto& [endpoint, fault] : _faults)
    v[vela::RequestTypeName(endpoint)] = FaultToJson(fault);
  return v;
}

} // namespace services
