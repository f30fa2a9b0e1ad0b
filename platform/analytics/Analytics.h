#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform
{

// The analytics and remote-configuration SDK, simulated: scene.System<Analytics>().
//
// Events are recorded with their parameters (DebugListing shows them). Remote values follow the
// usual three steps: SetDefaults, then FetchAsync (values from the fetch source: a values file or
// whatever the host installs, such as the services stand-in), then Activate, which makes the
// fetched values the ones Get* reads. A key never fetched reads its default; a key with neither
// reads as empty / 0 / false. With KeepActivatedValuesIn the activated values are also kept in a
// file, so a launch starts from the last run's activated set, as a phone's SDK does.
//
// Push messaging is part of the same SDK: OnTokenReceived (the registration token) and
// OnMessageReceived (the sender) are raised by the host (or a test) when they arrive.
class Analytics : public engine::FrameSystem
{
public:
  // How the last fetch ended.
  enum class FetchStatus
  {
    NoFetchYet,
    Success,
    Pending,
    Failure,
    Throttled,
  };

  using Parameters = std::vector<std::pair<std::string, std::string>>;
  using Values = std::map<std::string, std::string>;
  // Answers once: the values, or nullopt when the fetch failed.
  using FetchSource = std::function<void(std::function<void(std::optional<Values>)>)>;

  struct LoggedEvent
  {
    std::string name;
    Parameters parameters;
  };

  explicit Analytics(engine::Scene&) {}

  // The data collection switch; events are recorded only while it is on (on by default).
  void SetAnalyticsCollectionEnabled(bool enabled) { _collecting = enabled; }
  bool IsAnalyticsCollectionEnabled() const { return _collecting; }

  void LogEvent(const std::string& name, Parameters parameters = {});
  const std::vector<LoggedEvent>& events() const { return _events; }
  int CountEvents(const std::string& name) const;
  // One line per event: "name key=value key=value".
  std::string DebugListing() const;

  void SetDefaults(Values defaults);
  // The values of a JSON object file (strings, numbers and booleans, by key) become the fetch
  // source. False, with `error` naming the file and key, when it does not read.
  bool UseValuesFile(const std::filesystem::path& path, std::string* error);
  void SetFetchSource(FetchSource source) { _source = std::move(source); }
  // Without a source, the fetch fails. `onComplete(success)` runs when the source answered.
  void FetchAsync(std::function<void(bool)> onComplete);
  // Makes the last fetched values active; false when there was nothing new. Kept in the file of
  // KeepActivatedValuesIn when one is set.
  bool Activate();
  FetchStatus LastFetchStatus() const { return _lastStatus; }
  // The wall-clock time of the last successful fetch, "YYYY-MM-DD hh:mm:ss" UTC; empty before.
  const std::string& LastFetchTime() const { return _lastFetchTime; }

  // Reads the values activated in an earlier run from `file` (a JSON object of texts; no file:
  // none were) and keeps every later activation there. False, with `error` naming the file and
  // what is wrong, when the file does not read: the run then starts from the defaults.
  bool KeepActivatedValuesIn(const std::filesystem::path& file, std::string* error);

  std::string GetString(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  // "true" and "false" read 1 and 0.
  long GetLong(const std::string& key) const;
  bool GetBool(const std::string& key) const;

  engine::Event<const std::string&> OnTokenReceived;
  engine::Event<const std::string&> OnMessageReceived;

private:
  const std::string* Find(const std::string& key) const;

  std::vector<LoggedEvent> _events;
  Values _defaults, _active;
  std::optional<Values> _fetched;
  FetchSource _source;
  bool _collecting = true;
  FetchStatus _lastStatus = FetchStatus::NoFetchYet;
  std::string _lastFetchTime;
  std::filesystem::path _keepFile;
};

} // namespace platform
