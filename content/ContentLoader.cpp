#include "content/ContentLoader.h"

#include "engine/math/Color.h"
#include "engine/storage/Json.h"
#include "game/core/StageTypeNames.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace content
{
namespace
{
using Value = engine::Json::Value;

std::string Describe(const Value& v)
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

// Error collection for one file.
struct FileContext
{
  std::string file;
  std::vector<ContentError>& errors;
  void Error(const std::string& field, const std::string& message)
  {
    errors.push_back({file, field, message});
  }
};

std::string Join(const std::string& path, const std::string& key)
{
  return path.empty() ? key : path + "." + key;
}

// The members of one JSON object: typed reads by key, and at the end a report of keys nobody
// asked for (a misspelt field name would otherwise be silently ignored).
class Fields
{
public:
  Fields(const Value& value, std::string path, FileContext& context)
      : _value(value), _path(std::move(path)), _context(context)
  {
    _valid = value.is_object();
    if (!_valid)
      _context.Error(_path, "expected an object, found " + Describe(value));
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

  bool valid() const { return _valid; }
  std::string Path(const char* key) const { return Join(_path, key); }
  void Error(const char* key, const std::string& message) { _context.Error(Path(key), message); }
  FileContext& context() { return _context; }

  // The member, or null (with an error when required).
  const Value* Find(const char* key, bool required)
  {
    if (!_valid)
      return nullptr;
    _used.insert(key);
    const auto it = _value.find(key);
    if (it == _value.end())
    {
      if (required)
        Error(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const char* key, int& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_number_integer())
      return Wrong(key, "an integer", *v);
    const auto n = v->get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    {
      Error(key, "out of the 32-bit integer range");
      return false;
    }
    out = static_cast<int>(n);
    return true;
  }
  bool Float(const char* key, float& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_number())
      return Wrong(key, "a number", *v);
    out = v->get<float>();
    return true;
  }
  bool Bool(const char* key, bool& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_boolean())
      return Wrong(key, "true or false", *v);
    out = v->get<bool>();
    return true;
  }
  bool String(const char* key, std::string& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_string())
      return Wrong(key, "a string", *v);
    out = v->get<std::string>();
    return true;
  }
  bool Strings(const char* key, std::vector<std::string>& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_array())
      return Wrong(key, "an array of strings", *v);
    std::vector<std::string> items;
    for (size_t i = 0; i < v->size(); ++i)
    {
      if (!(*v)[i].is_string())
      {
        _context.Error(Path(key) + "[" + std::to_string(i) + "]",
                       "expected a string, found " + Describe((*v)[i]));
        return false;
      }
      items.push_back((*v)[i].get<std::string>());
    }
    out = std::move(items);
    return true;
  }
  template <int N> bool Vector(const char* key, glm::vec<N, float>& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    const bool shaped =
        v->is_array() && v->size() == static_cast<size_t>(N) &&
        std::all_of(v->begin(), v->end(), [](const Value& e) { return e.is_number(); });
    if (!shaped)
      return Wrong(key, ("an array of " + std::to_string(N) + " numbers").c_str(), *v);
    for (int i = 0; i < N; ++i)
      out[i] = (*v)[static_cast<size_t>(i)].get<float>();
    return true;
  }
  // A string naming one of `names`; the result is its index.
  template <size_t N>
  bool Name(const char* key, const std::array<const char*, N>& names, int& out,
            bool required = true)
  {
    std::string text;
    if (!String(key, text, required))
      return false;
    for (size_t i = 0; i < N; ++i)
      if (text == names[i])
      {
        out = static_cast<int>(i);
        return true;
      }
    std::string list;
    for (const char* name : names)
      list += (list.empty() ? "" : ", ") + std::string(name);
    Error(key, "\"" + text + "\" is not one of " + list);
    return false;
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
  std::set<std::string> _used;
  bool _valid = false;
};

std::optional<Value> ReadJsonFile(const std::filesystem::path& dir, const std::string& file,
                                  std::vector<ContentError>& errors, bool required = true)
{
  const auto path = dir / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
  {
    if (required)
      errors.push_back({file, "", "missing file"});
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof())
  {
    errors.push_back({file, "", "cannot be read"});
    return std::nullopt;
  }
  std::string error;
  auto value = engine::Json::Parse(text.str(), &error);
  if (!value)
    errors.push_back({file, "", error});
  return value;
}

void ReadGameData(Fields& f, GameDataDefinition& d)
{
  f.Int("gainedCoinAtLevel", d.gainedCoinAtLevel);
  f.Int("rewardedCoinMultiplier", d.rewardedCoinMultiplier);
  f.Bool("isFreeGift", d.isFreeGift);
  f.Int("requiredLevelCountForGift", d.requiredLevelCountForGift);
  f.Int("giftCoinMinAmount", d.giftCoinMinAmount);
  f.Int("giftCoinMaxAmount", d.giftCoinMaxAmount);
  f.Bool("isPlayBloodParticleAtLanceCut", d.isPlayBloodParticleAtLanceCut);
  if (f.Int("sewWoundType", d.sewWoundType) && (d.sewWoundType < 0 || d.sewWoundType > 1))
    f.Error("sewWoundType", "must be 0 (AutoSewWithSpline) or 1 (StapleTypeStitch)");
  if (f.Int("objectPickType", d.objectPickType) && (d.objectPickType < 0 || d.objectPickType > 1))
    f.Error("objectPickType", "must be 0 (WithHand) or 1 (WithTool)");
  f.Int("objectPickingPullResistance", d.objectPickingPullResistance);
  f.Bool("upgradeWithRewardedWhenNotEnoughCurrency", d.upgradeWithRewardedWhenNotEnoughCurrency);
  if (f.Int("interstitialPosition", d.interstitialPosition) &&
      (d.interstitialPosition < 1 || d.interstitialPosition > 3))
    f.Error("interstitialPosition", "must be 1 (end of stages), 2 (end of levels) or 3 (both)");
  f.Strings("unitStageIcons", d.unitStageIcons);
  if (d.giftCoinMinAmount > d.giftCoinMaxAmount)
    f.Error("giftCoinMaxAmount", "is below giftCoinMinAmount");
}

void ReadGameFile(Content& out)
{
  FileContext context{"game.json", out.errors};
  const auto value = ReadJsonFile(out.dir, context.file, out.errors);
  if (!value)
    return;
  Fields root(*value, "", context);
  if (!root.valid())
    return;
  if (const Value* v = root.Find("gameData", true))
  {
    Fields f(*v, "gameData", context);
    ReadGameData(f, out.gameData);
  }
  if (const Value* v = root.Find("gameManager", true))
  {
    Fields f(*v, "gameManager", context);
    auto& d = out.gameManager;
    f.Bool("isTestLevel", d.isTestLevel);
    f.Int("testLevelId", d.testLevelId);
    f.Bool("useDefaultCameraDistance", d.useDefaultCameraDistance);
    f.Int("themeIndex", d.themeIndex);
    f.Strings("themes", d.themes);
    if (!d.themes.empty() &&
        (d.themeIndex < 0 || d.themeIndex >= static_cast<int>(d.themes.size())))
      f.Error("themeIndex", "must name one of the " + std::to_string(d.themes.size()) + " themes");
  }
  if (const Value* v = root.Find("camera", true))
  {
    Fields f(*v, "camera", context);
    auto& d = out.camera;
    f.Vector("positionAtHospitalRoom", d.positionAtHospitalRoom);
    f.Vector("anglesAtHospitalRoom", d.anglesAtHospitalRoom);
    f.Vector("positionAtOperationRoom", d.positionAtOperationRoom);
    f.Vector("anglesAtOperationRoom", d.anglesAtOperationRoom);
  }
  if (const Value* v = root.Find("materials", true))
  {
    Fields f(*v, "materials", context);
    auto& d = out.materials;
    for (auto [key, field] : {std::pair{"woundMaterial", &d.woundMaterial},
                              std::pair{"cleanBoneMaterial", &d.cleanBoneMaterial},
                              std::pair{"dirtyBoneMaterial", &d.dirtyBoneMaterial}})
      if (f.String(key, *field) && !engine::ParseHtmlColor(*field))
        f.Error(key, "\"" + *field + "\" is not an HTML colour (\"#RRGGBB\" or a colour name)");
  }
}

void ReadHospitalFile(Content& out)
{
  FileContext context{"hospital.json", out.errors};
  const auto value = ReadJsonFile(out.dir, context.file, out.errors);
  if (!value)
    return;
  Fields root(*value, "", context);
  const Value* floors = root.Find("floors", true);
  if (!floors)
    return;
  if (!floors->is_array() || floors->empty())
  {
    root.Error("floors", "expected a non-empty array of floors");
    return;
  }
  for (size_t i = 0; i < floors->size(); ++i)
  {
    Fields f((*floors)[i], "floors[" + std::to_string(i) + "]", context);
    FloorDefinition floor;
    f.String("name", floor.name);
    if (f.Int("patientSlots", floor.patientSlots) && floor.patientSlots < 1)
      f.Error("patientSlots", "must be at least 1");
    out.hospital.floors.push_back(std::move(floor));
  }
}

constexpr std::array<const char*, 2> kGenders{"Male", "Female"};
constexpr std::array<const char*, 5> kHeads{"Head1", "Head2", "Head3", "Head4", "Head5"};
constexpr std::array<const char*, 6> kPositions{"RightArm", "LeftArm", "RightLeg",
                                                "LeftLeg",  "Chest",   "Extra"};

void ReadTemplate(Fields& f, LevelTemplateDefinition& t)
{
  f.String("name", t.name);
  if (const Value* v = f.Find("characterData", true))
  {
    Fields c(*v, f.Path("characterData"), f.context());
    int gender = 0, head = 0, position = 0;
    if (c.Name("gender", kGenders, gender))
      t.characterData.gender = static_cast<Gender>(gender);
    if (c.Name("headName", kHeads, head))
      t.characterData.headName = static_cast<HeadName>(head);
    c.String("skinMaterial", t.characterData.skinMaterial);
    if (c.Name("operationPosition", kPositions, position))
      t.characterData.operationPosition = static_cast<OperationPosition>(position);
  }
  if (f.Float("cameraDistance", t.cameraDistance) && !(t.cameraDistance > 0.0f))
    f.Error("cameraDistance", "must be above 0");
  f.Vector("cameraOffset", t.cameraOffset);
  const Value* gameplays = f.Find("gameplays", true);
  if (!gameplays)
    return;
  if (!gameplays->is_array() || gameplays->empty())
  {
    f.Error("gameplays", "expected a non-empty array of gameplays");
    return;
  }
  for (size_t g = 0; g < gameplays->size(); ++g)
  {
    Fields gf((*gameplays)[g], f.Path("gameplays") + "[" + std::to_string(g) + "]", f.context());
    GameplayDefinition gameplay;
    if (const Value* w = gf.Find("wound", false))
    {
      Fields wf(*w, gf.Path("wound"), f.context());
      WoundDefinition wound;
      wf.String("name", wound.name, false);
      wf.Vector("position", wound.position);
      gameplay.wound = wound;
    }
    gf.Int("syringeDirection", gameplay.syringeDirection, false);
    t.gameplays.push_back(std::move(gameplay));
  }
}

std::optional<LevelDefinition> ReadLevelFile(const std::filesystem::path& dir,
                                             const std::string& file,
                                             std::vector<ContentError>& errors)
{
  FileContext context{file, errors};
  const size_t before = errors.size();
  const auto value = ReadJsonFile(dir, file, errors);
  if (!value)
    return std::nullopt;
  LevelDefinition level;
  level.file = file;
  {
    Fields root(*value, "", context);
    if (!root.valid())
      return std::nullopt;
    root.Int("ID", level.ID);
    if (const Value* stages = root.Find("gameplayStages", true))
    {
      if (!stages->is_array() || stages->empty())
        root.Error("gameplayStages", "expected a non-empty array of gameplays");
      else
        for (size_t g = 0; g < stages->size(); ++g)
        {
          const std::string path = "gameplayStages[" + std::to_string(g) + "]";
          Fields gf((*stages)[g], path, context);
          LevelGameplayStage gameplay;
          const Value* data = gf.Find("gameplayStageData", true);
          if (data && (!data->is_array() || data->empty()))
            gf.Error("gameplayStageData", "expected a non-empty array of stages");
          else if (data)
            for (size_t j = 0; j < data->size(); ++j)
            {
              Fields sf((*data)[j], gf.Path("gameplayStageData") + "[" + std::to_string(j) + "]",
                        context);
              LevelGameplayStageData stage;
              if (sf.String("stageTypeName", stage.stageTypeName) &&
                  !IsStageTypeName(stage.stageTypeName))
                sf.Error("stageTypeName",
                         "\"" + stage.stageTypeName + "\" is not a stage type name");
              gameplay.gameplayStageData.push_back(std::move(stage));
            }
          level.gameplayStages.push_back(std::move(gameplay));
        }
    }
    if (const Value* t = root.Find("levelTemplate", true))
    {
      Fields tf(*t, "levelTemplate", context);
      if (tf.valid())
        ReadTemplate(tf, level.levelTemplate);
    }
    if (!level.gameplayStages.empty() && !level.levelTemplate.gameplays.empty() &&
        level.gameplayStages.size() != level.levelTemplate.gameplays.size())
      context.Error("gameplayStages", "has " + std::to_string(level.gameplayStages.size()) +
                                          " gameplays but levelTemplate.gameplays has " +
                                          std::to_string(level.levelTemplate.gameplays.size()));
  }
  if (errors.size() != before)
    return std::nullopt;
  return level;
}
} // namespace

std::string ContentError::ToString() const
{
  std::string out = file;
  if (!field.empty())
    out += ": " + field;
  return out + ": " + message;
}

std::filesystem::path DefaultContentDir()
{
  return STITCHWORKS_CONTENT_DIR;
}

Content LoadContent(const std::filesystem::path& dir)
{
  Content content;
  content.dir = dir;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
  {
    content.errors.push_back({dir.string(), "", "is not a content dir"});
    return content;
  }
  ReadGameFile(content);
  ReadHospitalFile(content);

  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "levels", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back("levels/" + entry.path().filename().string());
  if (ec)
    content.errors.push_back({"levels", "", "missing folder of level files"});
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (auto level = ReadLevelFile(dir, file, content.errors))
      content.levels.push_back(std::move(*level));
  if (files.empty() && !ec)
    content.errors.push_back({"levels", "", "holds no level file"});

  if (std::filesystem::exists(dir / "test_level.json", ec))
    content.testLevel = ReadLevelFile(dir, "test_level.json", content.errors);

  std::map<int, std::string> owners;
  auto claim = [&content, &owners](const LevelDefinition& level)
  {
    const auto [it, fresh] = owners.emplace(level.ID, level.file);
    if (!fresh)
      content.errors.push_back(
          {level.file, "ID", std::to_string(level.ID) + " is already the ID of " + it->second});
  };
  for (const auto& level : content.levels)
    claim(level);
  if (content.testLevel)
    claim(*content.testLevel);

  if (content.gameData.unitStageIcons.size() < content.hospital.floors.size())
    content.errors.push_back({"game.json", "gameData.unitStageIcons",
                              "has " + std::to_string(content.gameData.unitStageIcons.size()) +
                                  " icons for " + std::to_string(content.hospital.floors.size()) +
                                  " floors"});
  return content;
}

} // namespace content
