/*
 * Opens the preference store in the data directory and runs one action on it. `list` and `get`
 * only read and return early, while `set` and `delete` change the store and share the save at the
 * end, whose result decides the exit code.
 */
#include "app/PrefsCommand.h"

#include "app/DataDir.h"
#include "engine/storage/PreferenceStore.h"

#include <ostream>
#include <sstream>
#include <type_traits>

namespace app
{
namespace
{
// Strings come back unchanged; numbers take the stream's default format, so a float of 1234567
// shows as 1.23457e+06.
std::string Show(const engine::PreferenceStore::Value& value)
{
  return std::visit(
      [](const auto& v) -> std::string
      {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          return v;
        else
        {
          std::ostringstream s;
          s << v;
          return s.str();
        }
      },
      value);
}

// The index follows the order of the alternatives in Value: reordering them would give wrong
// labels here without a compile error.
const char* TypeOf(const engine::PreferenceStore::Value& value)
{
  switch (value.index())
  {
  case 0:
    return "string";
  case 1:
    return "int";
  default:
    return "float";
  }
}
} // namespace

int RunPrefs(const Options& options, std::ostream& out, std::ostream& err)
{
  engine::PreferenceStore store(ResolveDataDir(options));
  if (options.prefsAction == "list")
  {
    for (const auto& key : store.Keys())
    {
      const auto value = store.Get(key);
      out << key << " (" << TypeOf(*value) << ") = " << Show(*value) << "\n";
    }
    return 0;
  }
  if (options.prefsAction == "get")
  {
    const auto value = store.Get(options.prefsKey);
    if (!value)
    {
      err << "stitchworks prefs: no key '" << options.prefsKey << "' in " << store.path().string()
          << "\n";
      return 1;
    }
    out << Show(*value) << "\n";
    return 0;
  }
  if (options.prefsAction == "set")
    store.SetString(options.prefsKey, options.prefsValue);
  else if (options.prefsAction == "delete")
  {
    // A missing key returns before the save, so a failed delete writes nothing.
    if (!store.HasKey(options.prefsKey))
    {
      err << "stitchworks prefs: no key '" << options.prefsKey << "' in " << store.path().string()
          << "\n";
      return 1;
    }
    store.Delete(options.prefsKey);
  }
  if (!store.Save())
  {
    err << "stitchworks prefs: could not write " << store.path().string() << "\n";
    return 1;
  }
  return 0;
}

} // namespace app
