#include "content/StageSettingsLoader.h"

#include "content/JsonFields.h"
#include "game/stages/BoneStage.h"

namespace content
{
namespace
{
using namespace detail;

constexpr float kBig = 1.0e6f;

// An array of layer names, each defined in layers.json.
bool Layers(Fields& f, const char* key, const std::map<std::string, int>& layers,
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
    const std::string path = f.Path(key) + "[" + std::to_string(i) + "]";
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

void ReadIdentity(Fields& f, StageIdentity& out)
{
  f.Int("stageId", out.stageId);
  if (const Value* tool = f.Find("toolData", true))
  {
    Fields t(*tool, f.Path("toolData"), f.context());
    t.String("toolName", out.toolData.toolName);
    t.String("toolIcon", out.toolData.toolIcon);
    t.String("toolActivatedIcon", out.toolData.toolActivatedIcon);
  }
}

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
    if (!number.is_number_integer() || number.get<int64_t>() < 0 ||
        number.get<int64_t>() >= engine::LayerMask::kLayerCount)
    {
      context.Error(item.key(), "must be a layer number from 0 to 31");
      continue;
    }
    out.layers[item.key()] = static_cast<int>(number.get<int64_t>());
  }
}

// One stage's file: its id and tool, then what `readRest` reads from the same object.
template <class Settings, class ReadRest>
void ReadStageFile(const std::filesystem::path& dir, const char* file, Settings& settings,
                   std::vector<ContentError>& errors, ReadRest readRest)
{
  FileContext context{file, errors};
  const auto value = ReadJsonFile(dir, context.file, errors);
  if (!value)
    return;
  Fields f(*value, "", context);
  ReadIdentity(f, settings.identity);
  readRest(f);
}

void ReadAutoSew(Fields& f, const std::map<std::string, int>& layers, AutoSewSettings& a)
{
  Layers(f, "characterLayer", layers, a.characterLayer);
  Layers(f, "moveAreaLayer", layers, a.moveAreaLayer);
  f.Vector("needleOffset", a.needleOffset);
  f.FloatIn("hapticInterval", a.hapticInterval, 0.0f, kBig);
  f.FloatIn("yarnRadius", a.yarnRadius, 0.0001f, 0.05f);
}

void ReadStaple(Fields& f, const std::map<std::string, int>& layers, StapleSettings& t)
{
  Layers(f, "characterLayer", layers, t.characterLayer);
  Layers(f, "woundLayer", layers, t.woundLayer);
  f.Vector("offset", t.offset);
  f.FloatIn("rotationTolerance", t.rotationTolerance, 0.0f, 90.0f);
  f.FloatIn("distanceTolerance", t.distanceTolerance, 0.0f, kBig);
  f.FloatIn("decreasePercentageOfNeighborBlendShape", t.decreasePercentageOfNeighborBlendShape,
            0.0f, 1.0f);
  f.FloatIn("successPercentage", t.successPercentage, 0.0f, 1.0f);
  f.FloatIn("stapleWidth", t.stapleWidth, 0.0001f, 0.05f);
}

void ReadLanceCut(const std::filesystem::path& dir, StageSettings& out,
                  std::vector<ContentError>& errors)
{
  LanceCutSettings& s = out.lanceCut;
  ReadStageFile(dir, "stages/LanceCutGameplayStage.json", s, errors,
                [&](Fields& f)
                {
                  f.FloatAbove("lanceSpeed", s.lanceSpeed, 0.0f);
                  Layers(f, "characterLayer", out.layers, s.characterLayer);
                  Layers(f, "moveAreaLayer", out.layers, s.moveAreaLayer);
                  f.Vector("lanceOffset", s.lanceOffset);
                });
}

void ReadSewWound(const std::filesystem::path& dir, StageSettings& out,
                  std::vector<ContentError>& errors)
{
  SewWoundSettings& s = out.sewWound;
  ReadStageFile(dir, "stages/SewWoundGameplayStage.json", s, errors,
                [&](Fields& f)
                {
                  if (const Value* sew = f.Find("autoSewWithSpline", true))
                  {
                    Fields part(*sew, "autoSewWithSpline", f.context());
                    ReadAutoSew(part, out.layers, s.autoSewWithSpline);
                  }
                  if (const Value* staple = f.Find("stapleTypeStitch", true))
                  {
                    Fields part(*staple, "stapleTypeStitch", f.context());
                    ReadStaple(part, out.layers, s.stapleTypeStitch);
                  }
                });
}
// BoneSwap.json and BoneRepair.json. boneLayer must include the layer of the pieces turned
// clean on the tray and leave out those of dirty pieces on the tray and of pieces in place.
void ReadBoneStage(const std::filesystem::path& dir, const char* file, StageSettings& out,
                   BoneStageSettings& s, std::vector<ContentError>& errors)
{
  ReadStageFile(
      dir, file, s, errors,
      [&](Fields& f)
      {
        Layers(f, "moveAreaLayer", out.layers, s.moveAreaLayer);
        if (Layers(f, "boneLayer", out.layers, s.boneLayer))
        {
          if (!s.boneLayer.Contains(BoneStage::kCleanOnTrayLayer))
            f.Error("boneLayer", "must include layer 15, where the pieces turned clean lie on "
                                 "the tray");
          if (s.boneLayer.Contains(BoneStage::kDirtyOnTrayLayer))
            f.Error("boneLayer", "must leave out layer 12, where the dirty pieces lie on the tray");
          if (s.boneLayer.Contains(BoneStage::kPlacedLayer))
            f.Error("boneLayer", "must leave out layer 0, where the pieces put back lie");
        }
        Layers(f, "trayLayer", out.layers, s.trayLayer);
        f.FloatIn("snapRange", s.snapRange, 0.0f, 1.0f);
        f.Vector("trayPosition", s.trayPosition);
        if (f.Vector("traySize", s.traySize) &&
            !(s.traySize.x > 0.0f && s.traySize.y > 0.0f && s.traySize.z > 0.0f))
          f.Error("traySize", "every side must be above 0");
      });
}
} // namespace

void ReadStageSettings(const std::filesystem::path& contentDir, StageSettings& out,
                       std::vector<ContentError>& errors)
{
  ReadLayers(contentDir, out, errors);
  ReadLanceCut(contentDir, out, errors);
  ReadSewWound(contentDir, out, errors);
  ReadBoneStage(contentDir, "stages/BoneSwap.json", out, out.boneSwap, errors);
  ReadBoneStage(contentDir, "stages/BoneRepair.json", out, out.boneRepair, errors);
}

} // namespace content
