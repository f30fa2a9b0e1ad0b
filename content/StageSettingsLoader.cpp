/*
 * Fills a StageSettings from the tuning files: the layer map first, because stage files spell
 * their masks with its names, then whatever reader each registered stage type supplies. Problems
 * go into one shared list and reading carries on, so a single run reports the errors of several
 * files.
 */
#include "content/StageSettingsLoader.h"

#include "content/JsonFields.h"
#include "content/StageRegistry.h"
#include "engine/physics/LayerMask.h"

namespace content
{
namespace
{
using namespace detail;

void ReadLayers(const std::filesystem::path& dir, StageSettings& out,
                std::vector<ContentError>& errors)
{
  FileContext context{"stages/layers.json", errors};
  const auto value = ReadJsonFile(dir, context.file, errors);
  if (!value)
    return;
  if (!value->is_object())
  {
    context.Error("", "expected an object of layer names, found " + Describe(*value));
    return;
  }
  for (const auto& item : value->items())
  {
    const Value& number = item.value();
    // The type test must come first, because get<int64_t>() throws on a string. A rejected entry
    // is reported and left out; the rest are still read.
    if (!number.is_number_integer() || number.get<int64_t>() < 0 ||
        number.get<int64_t>() >= engine::LayerMask::kLayerCount)
    {
      context.Error(item.key(), "must be a layer number from 0 to 31");
      continue;
    }
    out.layers[item.key()] = static_cast<int>(number.get<int64_t>());
  }
}
} // namespace

// Gives -1 for an unknown name, so test the result before shifting by it.
int StageSettings::Layer(const std::string& name) const
{
  const auto it = layers.find(name);
  return it == layers.end() ? -1 : it->second;
}

const StageIdentity& StageSettings::IdentityOf(std::string_view typeName) const
{
  // Static, so the returned reference outlives the call.
  static const StageIdentity none{};
  const auto it = identities.find(typeName);
  return it == identities.end() ? none : it->second;
}

void ReadStageSettings(const std::filesystem::path& contentDir, StageSettings& out,
                       std::vector<ContentError>& errors)
{
  ReadLayers(contentDir, out, errors);
  for (const StageType& type : StageTypes())
    if (type.readSettings)
      type.readSettings(contentDir, out, errors);
}

} // namespace content
