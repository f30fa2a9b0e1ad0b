#include "game/stages/StageSettings.h"

#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StapleTypeStitch.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

namespace
{
using Value = nlohmann::json;

const char* Describe(const Value& v)
{
  switch (v.type())
  {
  case Value::value_t::null:
    return "null";
  case Value::value_t::object:
    return "an object";
  case Value::value_t::array:
    return "an array";
  case Value::value_t::string:
    return "a string";
  case Value::value_t::boolean:
    return "a boolean";
  case Value::value_t::number_integer:
  case Value::value_t::number_unsigned:
    return "an integer";
  case Value::value_t::number_float:
    return "a number";
  default:
    return "something else";
  }
}

struct FileContext
{
  std::string file;
  std::vector<StageSettingsError>& errors;
  void Error(const std::string& field, const std::string& message)
  {
    errors.push_back({file, field, message});
  }
};

std::string Join(const std::string& path, const std::string& key)
{
  return path.empty() ? key : path + "." + key;
}

// Typed reads from one JSON object by key; on destruction names every key nobody read, so a
// misspelt field is reported rather than silently left at its default.
class Fields
{
public:
  Fields(const Value& value, std::string path, FileContext& context)
      : _value(value), _path(std::move(path)), _context(context), _valid(value.is_object())
  {
    if (!_valid)
      _context.Error(_path, std::string("expected an object, found ") + Describe(value));
  }
  ~Fields()
  {
    if (!_valid)
      return;
    for (const auto& item : _value.items())
      if (!_used.count(item.key()))
        _context.Error(Join(_path, item.key()), "unknown field");
  }
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  std::string Path(const char* key) const { return Join(_path, key); }
  void Error(const char* key, const std::string& message) { _context.Error(Path(key), message); }
  FileContext& context() { return _context; }

  const Value* Find(const char* key)
  {
    if (!_valid)
      return nullptr;
    _used.insert(key);
    const auto it = _value.find(key);
    if (it == _value.end())
    {
      Error(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const char* key, int& out)
  {
    const Value* v = Find(key);
    if (!v)
      return false;
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX)
      return Wrong(key, "a 32-bit integer", *v);
    out = static_cast<int>(v->get<int64_t>());
    return true;
  }
  // A finite number within [min, max].
  bool Float(const char* key, float& out, float min, float max)
  {
    const Value* v = Find(key);
    if (!v)
      return false;
    if (!v->is_number())
      return Wrong(key, "a number", *v);
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < min || d > max)
    {
      std::ostringstream text;
      text << "must lie between " << min << " and " << max << ", found " << d;
      Error(key, text.str());
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  bool String(const char* key, std::string& out)
  {
    const Value* v = Find(key);
    if (!v)
      return false;
    if (!v->is_string())
      return Wrong(key, "a string", *v);
    out = v->get<std::string>();
    return true;
  }
  bool Vector(const char* key, engine::Vec3& out)
  {
    const Value* v = Find(key);
    if (!v)
      return false;
    bool shaped = v->is_array() && v->size() == 3;
    for (size_t i = 0; shaped && i < 3; ++i)
      shaped = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>());
    if (!shaped)
      return Wrong(key, "an array of 3 numbers", *v);
    for (int i = 0; i < 3; ++i)
      out[i] = (*v)[static_cast<size_t>(i)].get<float>();
    return true;
  }
  // An array of layer names, each defined in layers.json.
  bool Layers(const char* key, const std::map<std::string, int>& layers, engine::LayerMask& out)
  {
    const Value* v = Find(key);
    if (!v)
      return false;
    if (!v->is_array())
      return Wrong(key, "an array of layer names", *v);
    uint32_t bits = 0;
    bool ok = true;
    for (size_t i = 0; i < v->size(); ++i)
    {
      const std::string path = Path(key) + "[" + std::to_string(i) + "]";
      const Value& item = (*v)[i];
      if (!item.is_string())
      {
        _context.Error(path, std::string("expected a layer name, found ") + Describe(item));
        ok = false;
        continue;
      }
      const auto it = layers.find(item.get<std::string>());
      if (it == layers.end())
      {
        _context.Error(path, "\"" + item.get<std::string>() + "\" is not a layer of layers.json");
        ok = false;
        continue;
      }
      bits |= 1u << it->second;
    }
    if (ok)
      out = engine::LayerMask(bits);
    return ok;
  }

private:
  bool Wrong(const char* key, const char* expected, const Value& found)
  {
    Error(key, std::string("expected ") + expected + ", found " + Describe(found));
    return false;
  }

  const Value& _value;
  std::string _path;
  FileContext& _context;
  bool _valid;
  std::set<std::string> _used;
};

// The parsed file, or null with the reason recorded.
std::optional<Value> ReadFile(const std::filesystem::path& path, FileContext& context)
{
  std::ifstream in(path);
  if (!in)
  {
    context.Error("", "cannot be read (missing or not readable)");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  Value value = Value::parse(text.str(), nullptr, false);
  if (value.is_discarded())
  {
    context.Error("", "is not valid JSON");
    return std::nullopt;
  }
  return value;
}

void ReadIdentity(Fields& f, StageIdentity& out)
{
  f.Int("stageId", out.stageId);
  if (const Value* tool = f.Find("toolData"))
  {
    Fields t(*tool, f.Path("toolData"), f.context());
    t.String("toolName", out.toolData.toolName);
    t.String("toolIcon", out.toolData.toolIcon);
    t.String("toolActivatedIcon", out.toolData.toolActivatedIcon);
  }
}

constexpr float kBig = 1.0e6f;

void ReadLayers(const std::filesystem::path& dir, StageSettingsLoad& load)
{
  FileContext context{"stages/layers.json", load.errors};
  const auto value = ReadFile(dir / "layers.json", context);
  if (!value)
    return;
  if (!value->is_object())
  {
    context.Error("", std::string("expected an object of layer names, found ") + Describe(*value));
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
    load.settings.layers[item.key()] = static_cast<int>(number.get<int64_t>());
  }
}

void ReadLanceCut(const std::filesystem::path& dir, StageSettingsLoad& load)
{
  FileContext context{"stages/LanceCutGameplayStage.json", load.errors};
  const auto value = ReadFile(dir / "LanceCutGameplayStage.json", context);
  if (!value)
    return;
  LanceCutSettings& s = load.settings.lanceCut;
  const auto& layers = load.settings.layers;
  Fields f(*value, "", context);
  ReadIdentity(f, s.identity);
  f.Float("lanceSpeed", s.lanceSpeed, 0.0f, kBig);
  f.Layers("characterLayer", layers, s.characterLayer);
  f.Layers("moveAreaLayer", layers, s.moveAreaLayer);
  f.Vector("lanceOffset", s.lanceOffset);
  if (s.lanceSpeed <= 0.0f)
    f.Error("lanceSpeed", "must be above 0, or the lance never moves");
}

void ReadSewWound(const std::filesystem::path& dir, StageSettingsLoad& load)
{
  FileContext context{"stages/SewWoundGameplayStage.json", load.errors};
  const auto value = ReadFile(dir / "SewWoundGameplayStage.json", context);
  if (!value)
    return;
  SewWoundSettings& s = load.settings.sewWound;
  const auto& layers = load.settings.layers;
  Fields f(*value, "", context);
  ReadIdentity(f, s.identity);
  if (const Value* sew = f.Find("autoSewWithSpline"))
  {
    Fields a(*sew, "autoSewWithSpline", context);
    a.Layers("characterLayer", layers, s.autoSewWithSpline.characterLayer);
    a.Layers("moveAreaLayer", layers, s.autoSewWithSpline.moveAreaLayer);
    a.Vector("needleOffset", s.autoSewWithSpline.needleOffset);
    a.Float("hapticInterval", s.autoSewWithSpline.hapticInterval, 0.0f, kBig);
  }
  if (const Value* staple = f.Find("stapleTypeStitch"))
  {
    StapleSettings& t = s.stapleTypeStitch;
    Fields a(*staple, "stapleTypeStitch", context);
    a.Layers("characterLayer", layers, t.characterLayer);
    a.Layers("woundLayer", layers, t.woundLayer);
    a.Vector("offset", t.offset);
    a.Float("rotationTolerance", t.rotationTolerance, 0.0f, 90.0f);
    a.Float("distanceTolerance", t.distanceTolerance, 0.0f, kBig);
    a.Float("decreasePercentageOfNeighborBlendShape", t.decreasePercentageOfNeighborBlendShape,
            0.0f, 1.0f);
    a.Float("successPercentage", t.successPercentage, 0.0f, 1.0f);
  }
}
} // namespace

int StageSettings::Layer(const std::string& name) const
{
  const auto it = layers.find(name);
  return it == layers.end() ? -1 : it->second;
}

std::string StageSettingsError::ToString() const
{
  return file + (field.empty() ? "" : ": " + field) + ": " + message;
}

StageSettingsLoad LoadStageSettings(const std::filesystem::path& contentDir)
{
  StageSettingsLoad load;
  const std::filesystem::path dir = contentDir / "stages";
  ReadLayers(dir, load);
  ReadLanceCut(dir, load);
  ReadSewWound(dir, load);
  return load;
}

void LanceCutSettings::ApplyTo(LanceCutGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  stage.lanceSpeed = lanceSpeed;
  stage.characterLayer = characterLayer;
  stage.moveAreaLayer = moveAreaLayer;
  stage.lanceOffset = lanceOffset;
}

void AutoSewSettings::ApplyTo(AutoSewWithSpline& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.moveAreaLayer = moveAreaLayer;
  subStage.needleOffset = needleOffset;
  subStage.hapticInterval = hapticInterval;
}

void StapleSettings::ApplyTo(StapleTypeStitch& subStage) const
{
  subStage.characterLayer = characterLayer;
  subStage.woundLayer = woundLayer;
  subStage.offset = offset;
  subStage.rotationTolerance = rotationTolerance;
  subStage.distanceTolerance = distanceTolerance;
  subStage.decreasePercentageOfNeighborBlendShape = decreasePercentageOfNeighborBlendShape;
  subStage.successPercentage = successPercentage;
}

void SewWoundSettings::ApplyTo(SewWoundGameplayStage& stage) const
{
  stage.stageId = identity.stageId;
  stage.toolData = identity.toolData;
  if (AutoSewWithSpline* sew = stage.autoSewWithSpline.Get())
    autoSewWithSpline.ApplyTo(*sew);
  if (StapleTypeStitch* staple = stage.stapleTypeStitch.Get())
    stapleTypeStitch.ApplyTo(*staple);
}
