#include "content/stages/StageEntry.h"

namespace content
{
using namespace detail;

bool LayerMaskField(Fields& f, const char* key, const std::map<std::string, int>& layers,
                    engine::LayerMask& out)
{
  const Value* v = f.Find(key, true);
  if (!v)
    return false;
  if (!v->is_array())
  {
    f.Error(key, "expected an array of layer names, found " + Describe(*v));
    return false;
  }
  uint32_t bits = 0;
  bool ok = true;
  for (size_t i = 0; i < v->size(); ++i)
  {
    const std::string path = Indexed(f.Path(key), i);
    const Value& item = (*v)[i];
    if (!item.is_string())
    {
      f.context().Error(path, "expected a layer name, found " + Describe(item));
      ok = false;
      continue;
    }
    const auto it = layers.find(item.get<std::string>());
    if (it == layers.end())
    {
      f.context().Error(path, "\"" + item.get<std::string>() + "\" is not a layer of layers.json");
      ok = false;
      continue;
    }
    bits |= 1u << it->second;
  }
  if (ok)
    out = engine::LayerMask(bits);
  return ok;
}

void ReadToolData(Fields& f, GameplayStageToolData& out, bool required)
{
  if (const Value* tool = f.Find("toolData", required))
  {
    Fields t(*tool, f.Path("toolData"), f.context());
    t.String("toolName", out.toolName);
    t.String("toolIcon", out.toolIcon);
    t.String("toolActivatedIcon", out.toolActivatedIcon);
  }
}

void ReadStageIdentity(Fields& f, StageIdentity& out)
{
  f.Int("stageId", out.stageId);
  ReadToolData(f, out.toolData, true);
}

} // namespace content
