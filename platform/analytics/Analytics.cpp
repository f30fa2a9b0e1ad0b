#include "platform/analytics/Analytics.h"

#include "engine/core/Log.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/Json.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace platform
{

void Analytics::LogEvent(const std::string& name, Parameters parameters)
{
  if (!_collecting)
    return;
  _events.push_back(LoggedEvent{name, std::move(parameters)});
}

int Analytics::CountEvents(const std::string& name) const
{
  int n = 0;
  for (const auto& e : _events)
    n += e.name == name ? 1 : 0;
  return n;
}

std::string Analytics::DebugListing() const
{
  std::string out;
  for (const auto& e : _events)
  {
    out += e.name;
    for (const auto& [k, v] : e.parameters)
      out += " " + k + "=" + v;
    out += "\n";
  }
  return out;
}

void Analytics::SetDefaults(Values defaults)
{
  _defaults = std::move(defaults);
}

bool Analytics::UseValuesFile(const std::filesystem::path& path, std::string* error)
{
  auto fail = [&](const std::string& why)
  {
    if (error)
      *error = path.string() + ": " + why;
    return false;
  };
  std::string problem;
  const std::optional<std::string> text = engine::Json::ReadFile(path, &problem);
  if (!text)
    return fail(problem);
  const auto parsed = engine::Json::Parse(*text, &problem);
  if (!parsed)
    return fail("not JSON: " + problem);
  const engine::Json::Value& root = *parsed;
  if (!root.is_object())
    return fail("expected an object of remote values");
  Values values;
  for (auto it = root.begin(); it != root.end(); ++it)
  {
    const auto& v = it.value();
    if (v.is_string())
      values[it.key()] = v.get<std::string>();
    else if (v.is_boolean())
      values[it.key()] = v.get<bool>() ? "true" : "false";
    else if (v.is_number())
      values[it.key()] = v.dump();
    else
      return fail("\"" + it.key() + "\": expected a string, number or boolean");
  }
  _source = [values](std::function<void(std::optional<Values>)> done) { done(values); };
  return true;
}

void Analytics::FetchAsync(std::function<void(bool)> onComplete)
{
  if (!_source)
  {
    _lastStatus = FetchStatus::Failure;
    if (onComplete)
      onComplete(false);
    return;
  }
  _lastStatus = FetchStatus::Pending;
  _source(
      [this, onComplete](std::optional<Values> values)
      {
        const bool ok = values.has_value();
        _lastStatus = ok ? FetchStatus::Success : FetchStatus::Failure;
        if (ok)
        {
          _fetched = std::move(values);
          const std::time_t now =
              std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
          std::tm utc{};
          gmtime_r(&now, &utc);
          char text[32];
          std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
          _lastFetchTime = text;
        }
        if (onComplete)
          onComplete(ok);
      });
}

bool Analytics::Activate()
{
  if (!_fetched)
    return false;
  _active = std::move(*_fetched);
  _fetched.reset();
  if (_keepFile.empty())
    return true;
  // Written aside and renamed over the old file, so a crash leaves the old set or the new one.
  std::error_code ec;
  std::filesystem::create_directories(_keepFile.parent_path(), ec);
  std::string problem;
  if (!engine::WriteFileDurably(_keepFile, engine::Json::ToJson(_active), &problem))
    engine::Log::Warning("Remote values: cannot write " + problem +
                         "; the next launch starts from the defaults");
  return true;
}

bool Analytics::KeepActivatedValuesIn(const std::filesystem::path& file, std::string* error)
{
  _keepFile = file;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return true; // no earlier activation
  Values values;
  if (!engine::Json::FromJsonFile(file, values, error))
    return false;
  _active = std::move(values);
  return true;
}

const std::string* Analytics::Find(const std::string& key) const
{
  if (auto it = _active.find(key); it != _active.end())
    return &it->second;
  if (auto it = _defaults.find(key); it != _defaults.end())
    return &it->second;
  return nullptr;
}

std::string Analytics::GetString(const std::string& key) const
{
  const std::string* v = Find(key);
  return v ? *v : std::string();
}

double Analytics::GetDouble(const std::string& key) const
{
  const std::string* v = Find(key);
  return v ? std::strtod(v->c_str(), nullptr) : 0.0;
}

long Analytics::GetLong(const std::string& key) const
{
  const std::string* v = Find(key);
  if (v && (*v == "true" || *v == "false"))
    return *v == "true" ? 1 : 0;
  return static_cast<long>(GetDouble(key));
}

bool Analytics::GetBool(const std::string& key) const
{
  const std::string v = GetString(key);
  return v == "true" || v == "1" || v == "True";
}

} // namespace platform
