/*
 * Loads the designer's JSON folder into one Content and checks it, collecting every problem it
 * finds as an error or a warning instead of stopping at the first. LoadContent runs the reader of
 * each file, then the level files, and last the checks that compare files with each other. Readers
 * share one error list, and ReadLevelFile compares its size before and after to decide whether a
 * level is usable. Levels with errors of their own are dropped, so the later checks work on levels
 * that were read completely. The patient and the stage settings have to be loaded before those
 * checks, which measure wounds on the body and look up what stages need.
 */
#include "content/ContentLoader.h"

#include "content/BodyLayout.h"
#include "content/BoneBuilder.h"
#include "content/JsonFields.h"
#include "content/PatientContent.h"
#include "content/StageRegistry.h"
#include "content/StageSettingsLoader.h"
#include "engine/math/Color.h"
#include "game/stages/Injection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace content
{
namespace detail
{
// Returns no value both for an absent optional file and for a failure; the two differ in whether
// an error was added. Each failure adds exactly one error, with an empty field because it concerns
// the whole file.
std::optional<Value> ReadJsonFile(const std::filesystem::path& dir, const std::string& file,
                                  std::vector<ContentError>& errors, bool required)
{
  const auto path = dir / file;
  std::error_code ec;
  // With the error code given the test does not throw, and a path that cannot be looked at counts
  // as missing.
  if (!std::filesystem::is_regular_file(path, ec))
  {
    if (required)
      errors.push_back({file, "", "missing file"});
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that exists but could not be opened. Copying through rdbuf leaves the state of
  // this stream alone, so an empty file passes here and is left for the parser to refuse.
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

} // namespace detail

namespace
{
using namespace detail;

// Each theme is its name alone or an object with its name and look.
void ReadThemes(Fields& f, GameManagerDefinition& d)
{
  const Value* items = Items(f, "themes", "themes");
  if (!items)
    return;
  // Every entry is added, even one whose fields drew errors, so positions in the lists stay the
  // same as in the file and themeIndex keeps its meaning.
  for (size_t i = 0; i < items->size(); ++i)
  {
    const Value& item = (*items)[i];
    ThemeDefinition theme;
    // A bare name keeps the default colours and lights of ThemeDefinition.
    if (item.is_string())
      theme.name = item.get<std::string>();
    else
    {
      Fields t(item, Indexed(f.Path("themes"), i), f.context());
      t.String("name", theme.name);
      t.Colour("floorColor", theme.floorColor);
      t.Colour("wallColor", theme.wallColor);
      if (t.Find("lights", false))
        ReadLights(t, "lights", theme.lights);
    }
    // The names and the looks are parallel lists: one index has to pick the same theme in both, so
    // add to them together. The name is copied before the theme is moved away.
    d.themes.push_back(theme.name);
    d.themeLooks.push_back(std::move(theme));
  }
}

// A range is tested after its field was read, so a field of the wrong type gets one message and
// not two.
void ReadGameData(Fields& f, GameDataDefinition& d)
{
  f.Int("gainedCoinAtLevel", d.gainedCoinAtLevel);
  f.Int("rewardedCoinMultiplier", d.rewardedCoinMultiplier);
  f.Bool("isFreeGift", d.isFreeGift);
  f.Int("requiredLevelCountForGift", d.requiredLevelCountForGift);
  f.Int("giftCoinMinAmount", d.giftCoinMinAmount);
  f.Int("giftCoinMaxAmount", d.giftCoinMaxAmount);
  f.Bool("isPlayBloodParticleAtLanceCut", d.isPlayBloodParticleAtLanceCut);
  // Given as a number here, while a level file gives it as a name; both use the order of
  // kSewWoundTypes.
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
  // Compares whatever the two fields hold now, defaults included, so giving one of them alone can
  // break the rule. Equal amounts are allowed.
  if (d.giftCoinMinAmount > d.giftCoinMaxAmount)
    f.Error("giftCoinMaxAmount", "is below giftCoinMinAmount");
}

// Each section is looked up on its own, so a missing one is reported and the others are still
// read.
void ReadGameFile(Content& out)
{
  ObjectFile file(out.dir, "game.json", out.errors);
  if (!file.valid())
    return;
  Fields& root = file.root();
  FileContext& context = file.context();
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
    ReadThemes(f, d);
    // With three themes the index may be 0 to 2. With no theme at all no index could be right, so
    // the test is left out.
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
    f.FloatIn("fieldOfView", d.fieldOfView, 1.0f, 179.0f);
    f.FloatAbove("nearClipPlane", d.nearClipPlane, 0.0f);
    // Needs nearClipPlane read first, since the far plane is compared with the value just stored.
    if (f.Float("farClipPlane", d.farClipPlane) && !(d.farClipPlane > d.nearClipPlane))
      f.Error("farClipPlane", "must be beyond nearClipPlane");
  }
  if (const Value* v = root.Find("materials", true))
  {
    Fields f(*v, "materials", context);
    auto& d = out.materials;
    // The pairs carry pointers into out.materials, so reading through them fills the definition
    // itself. The colours stay text; parsing them here just proves that they can be parsed.
    for (auto [key, field] : {std::pair{"woundMaterial", &d.woundMaterial},
                              std::pair{"cleanBoneMaterial", &d.cleanBoneMaterial},
                              std::pair{"dirtyBoneMaterial", &d.dirtyBoneMaterial}})
      if (f.String(key, *field) && !engine::ParseHtmlColor(*field))
        f.Error(key, "\"" + *field + "\" is not an HTML colour (\"#RRGGBB\" or a colour name)");
  }
}

// Takes the floor's path, such as "floors[1]", so that a message names the exact entry, as in
// "floors[1].items[0].kind".
void ReadHospitalFloorItems(Fields& f, FileContext& context, FloorDefinition& floor,
                            const std::string& path)
{
  const Value* items = Items(f, "items", "items");
  if (!items)
    return;
  for (size_t j = 0; j < items->size(); ++j)
  {
    Fields item((*items)[j], Indexed(path + ".items", j), context);
    HospitalItemDefinition d;
    item.String("name", d.name);
    // Name gives back a position in the table; the item then stores the table's own entry for it.
    // An unknown kind leaves the item's default in place.
    int kind = 0;
    if (item.Name("kind", kHospitalItemKinds, kind))
      d.kind = kHospitalItemKinds[static_cast<size_t>(kind)];
    item.Vector("position", d.position);
    item.Float("angle", d.angle, false);
    if (item.Int("unlockLevel", d.unlockLevel) && d.unlockLevel < 0)
      item.Error("unlockLevel", "must be 0 or more");
    floor.items.push_back(std::move(d));
  }
}

void ReadHospitalFile(Content& out)
{
  ObjectFile file(out.dir, "hospital.json", out.errors);
  if (!file.valid())
    return;
  const Value* floors = Items(file.root(), "floors", "floors");
  if (!floors)
    return;
  for (size_t i = 0; i < floors->size(); ++i)
  {
    // The path is kept as text because prices and items build their own deeper paths from it.
    const std::string path = Indexed("floors", i);
    Fields f((*floors)[i], path, file.context());
    FloorDefinition floor;
    f.String("name", floor.name);
    if (f.Int("patientSlots", floor.patientSlots) && floor.patientSlots < 1)
      f.Error("patientSlots", "must be at least 1");
    f.Colour("wallColor", floor.wallColor, false);
    f.Colour("floorColor", floor.floorColor, false);
    if (const Value* prices = f.Find("prices", false))
    {
      if (!prices->is_array())
        f.Error("prices", "expected an array of whole numbers");
      else
        for (size_t k = 0; k < prices->size(); ++k)
        {
          // Compared as a long long before it is narrowed, so a price such as 3000000000 is
          // refused rather than cut down to some other int. -1 is the one negative value with a
          // meaning.
          const Value& price = (*prices)[k];
          if (!price.is_number_integer() || price.get<long long>() < -1 ||
              price.get<long long>() > std::numeric_limits<int>::max())
          {
            file.context().Error(Indexed(path + ".prices", k),
                                 "expected -1 (a video) or a price of 0 or more, found " +
                                     Describe(price));
            // A refused price is left out of the list, but the message carries its position in the
            // file, so the remaining entries are still checked under their right numbers.
            continue;
          }
          floor.prices.push_back(price.get<int>());
        }
    }
    ReadHospitalFloorItems(f, file.context(), floor, path);
    out.hospital.floors.push_back(std::move(floor));
  }
}

// The fields lie at the top level of this file, so they are read from the root and their paths
// have no section in front.
void ReadUiFile(Content& out)
{
  ObjectFile file(out.dir, "ui/ui.json", out.errors);
  if (!file.valid())
    return;
  Fields& f = file.root();
  UISettings& ui = out.ui;
  f.String("disclaimerUrl", ui.disclaimerUrl);
  f.String("disclaimerText", ui.disclaimerText);
  f.String("loadingText", ui.loadingText);
  f.FloatAbove("loadingTimePerCharacter", ui.loadingTimePerCharacter, 0.0f);
  f.FloatAbove("completedBadgeScale", ui.completedBadgeScale, 0.0f);
  f.Vector("completedBadgeOffset", ui.completedBadgeOffset);
  f.Vector("tapProgressOffset", ui.tapProgressOffset);
  f.Bool("showOperationTools", ui.showOperationTools);
}

// In these tables the position of a name is cast straight to its enum, for example "Female" at 1
// to Gender. Their order therefore has to follow the enums, and a new value goes in both places at
// the same position.
constexpr std::array<const char*, 2> kGenders{"Male", "Female"};
constexpr std::array<const char*, 5> kHeads{"Head1", "Head2", "Head3", "Head4", "Head5"};
constexpr std::array<const char*, 6> kPositions{"RightArm", "LeftArm", "RightLeg",
                                                "LeftLeg",  "Chest",   "Extra"};

constexpr std::array<const char*, 2> kSewWoundTypes{"AutoSewWithSpline", "StapleTypeStitch"};

constexpr std::array<const char*, 2> kObjectPickTypes{"WithHand", "WithTool"};

// Shares its first five names with kPositions but ends in "Belly" instead of "Extra", so the two
// cannot be merged. ToString(BodyPart) reads this table too, so the names in messages are those
// the files use.
constexpr std::array<const char*, 6> kBodyParts{"RightArm", "LeftArm", "RightLeg",
                                                "LeftLeg",  "Chest",   "Belly"};

// Checks what can be judged from the wound alone; whether it fits the patient is left to
// CheckLevelAgainstPatient. Fields read with a trailing false are optional and keep the defaults
// of WoundDefinition.
WoundDefinition ReadWound(Fields& f)
{
  WoundDefinition w;
  // The name may be left out, but one that is written must say something.
  if (f.String("name", w.name, false) && w.name.empty())
    f.Error("name", "must not be empty");
  int part = 0;
  if (f.Name("bodyPart", kBodyParts, part))
    w.bodyPart = static_cast<BodyPart>(part);
  f.FloatIn("along", w.along, 0.0f, 1.0f);
  f.FloatIn("across", w.across, -0.3f, 0.3f, false);
  f.FloatIn("angle", w.angle, -90.0f, 90.0f, false);
  f.FloatIn("length", w.length, 0.02f, 0.6f);
  f.IntIn("fragmentCount", w.fragmentCount, 1, 32);
  f.FloatIn("closedOffset", w.closedOffset, 0.0f, 0.05f);
  // closedOffset has to be read before this line. The opening must be strictly wider than the
  // closed wound: 0.01 against 0.01 is refused.
  if (f.FloatIn("openedOffset", w.openedOffset, 0.0f, 0.1f) && !(w.openedOffset > w.closedOffset))
    f.Error("openedOffset", "must be above closedOffset");
  f.FloatIn("depth", w.depth, 0.0f, 0.05f);
  f.IntIn("rowsPerFragment", w.rowsPerFragment, 1, 16);
  f.FloatIn("maxWeight", w.maxWeight, 1.0f, 100.0f);
  f.Bool("isOpenStart", w.isOpenStart, false);
  f.FloatIn("moveAreaSize", w.moveAreaSize, 0.1f, 4.0f);
  return w;
}

// Fills the template as far as it can be read and reports the rest; ReadLevelFile throws the whole
// level away if any error came up.
void ReadTemplate(Fields& f, LevelTemplateDefinition& t)
{
  f.String("name", t.name);
  if (const Value* v = f.Find("characterData", true))
  {
    Fields c(*v, f.Path("characterData"), f.context());
    // Plain ints because Name yields a table position; they are cast to the enums when the name
    // was found, otherwise the template keeps its defaults.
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
  int sewWoundType = 0;
  if (f.Name("sewWoundType", kSewWoundTypes, sewWoundType, false))
    t.sewWoundType = static_cast<SewWoundType>(sewWoundType);
  int objectPickType = 0;
  if (f.Name("objectPickType", kObjectPickTypes, objectPickType, false))
    t.objectPickType = static_cast<ObjectPickType>(objectPickType);
  const Value* gameplays = Items(f, "gameplays", "gameplays");
  if (!gameplays)
    return;
  for (size_t g = 0; g < gameplays->size(); ++g)
  {
    Fields gf((*gameplays)[g], Indexed(f.Path("gameplays"), g), f.context());
    GameplayDefinition gameplay;
    // Optional here, since a gameplay may have no stage that needs a wound.
    // CheckLevelAgainstPatient demands it once the stages are known.
    if (const Value* w = gf.Find("wound", false))
    {
      Fields wf(*w, gf.Path("wound"), f.context());
      if (wf.valid())
        gameplay.wound = ReadWound(wf);
    }
    // The registered hooks decide which further fields a gameplay may hold, so a new kind of level
    // data needs no change here. For "bones" this calls ReadBones.
    for (const LevelDataHooks* hooks : LevelDataFields())
      if (const Value* v = gf.Find(hooks->field.c_str(), false))
      {
        Fields data(*v, gf.Path(hooks->field.c_str()), f.context());
        // Stored under the hook's type, the same key CheckLevelAgainstPatient uses to find the
        // data again. Data that is not valid is not stored.
        if (data.valid())
          gameplay.data[hooks->type] = hooks->read(data);
      }
    if (gf.Int("syringeDirection", gameplay.syringeDirection, false) &&
        (gameplay.syringeDirection < 0 || gameplay.syringeDirection >= kSyringeDirectionCount))
      gf.Error("syringeDirection", "must be a syringe direction: 0 LeftToRight, 1 RightToLeft, 2 "
                                   "TopToBottom or 3 BottomToTop; found " +
                                       std::to_string(gameplay.syringeDirection));
    t.gameplays.push_back(std::move(gameplay));
  }
}

// Gives a level back when reading it added no error at all; one bad field is enough to drop it.
std::optional<LevelDefinition> ReadLevelFile(const std::filesystem::path& dir,
                                             const std::string& file,
                                             std::vector<ContentError>& errors)
{
  // The list may already hold errors of other files, so the count before is compared with the
  // count after instead of testing for an empty list.
  const size_t before = errors.size();
  LevelDefinition level;
  level.file = file;
  {
    // Its own scope: the unknown-field report must be in before the errors are counted.
    ObjectFile json(dir, file, errors);
    if (!json.valid())
      return std::nullopt;
    Fields& root = json.root();
    FileContext& context = json.context();
    root.Int("ID", level.ID);
    if (const Value* stages = Items(root, "gameplayStages", "gameplays"))
      for (size_t g = 0; g < stages->size(); ++g)
      {
        Fields gf((*stages)[g], Indexed("gameplayStages", g), context);
        LevelGameplayStage gameplay;
        if (const Value* data = Items(gf, "gameplayStageData", "stages"))
          for (size_t j = 0; j < data->size(); ++j)
          {
            Fields sf((*data)[j], Indexed(gf.Path("gameplayStageData"), j), context);
            LevelGameplayStageData stage;
            sf.String("stageTypeName", stage.stageTypeName);
            gameplay.gameplayStageData.push_back(std::move(stage));
          }
        level.gameplayStages.push_back(std::move(gameplay));
      }
    if (const Value* t = root.Find("levelTemplate", true))
    {
      Fields tf(*t, "levelTemplate", context);
      if (tf.valid())
        ReadTemplate(tf, level.levelTemplate);
    }
    // The two lists are paired by index: the stages of gameplayStages[1] work on
    // levelTemplate.gameplays[1]. An empty list is left out of this comparison, so it does not
    // draw a message about unequal counts as well.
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

// The layers the scene objects are put on, by the names the stage settings use.
constexpr std::array<const char*, 8> kRequiredLayers{"Character", "MoveArea", "Wound",     "Glass",
                                                     "Tray",      "Dirt",     "Infection", "Bone"};

void ReadStageFiles(Content& out)
{
  // The layer checks below run while no error has been added since this point. If the settings
  // failed to load, their layers are not blamed too, and of several missing layers the first one
  // is reported per load.
  const size_t before = out.errors.size();
  ReadStageSettings(out.dir, out.stageSettings, out.errors);
  for (const char* layer : kRequiredLayers)
    if (out.errors.size() == before && out.stageSettings.Layer(layer) < 0)
      out.errors.push_back(
          {"stages/layers.json", layer, "missing: the level's objects are put on it"});
  // The picking stages put what they placed on the tray on layer 12.
  if (out.errors.size() == before && out.stageSettings.Layer("PlacedObject") != 12)
    out.errors.push_back({"stages/layers.json", "PlacedObject",
                          "must be 12: objects placed on a tray are put on layer 12"});
}

// The first stage of a gameplay that opens or closes its wound; null when none does.
const StageType* FirstStageOnTheWound(const LevelGameplayStage& gameplay)
{
  // Goes through the stages in play order and passes over names the registry does not know, which
  // WarnOfUnregisteredStages reports.
  for (const LevelGameplayStageData& stage : gameplay.gameplayStageData)
    if (const StageType* type = FindStageType(stage.stageTypeName);
        type && type->woundUse != StageType::WoundUse::None)
      return type;
  return nullptr;
}

// A stage the game does not have is no reason to stop the game (play skips it), but the level
// cannot be played through: a warning names it.
void WarnOfUnregisteredStages(Content& content, const LevelDefinition& level)
{
  for (size_t g = 0; g < level.gameplayStages.size(); ++g)
  {
    const auto& stages = level.gameplayStages[g].gameplayStageData;
    // The path names the exact stage, for example
    // "gameplayStages[0].gameplayStageData[2].stageTypeName".
    for (size_t j = 0; j < stages.size(); ++j)
      if (!FindStageType(stages[j].stageTypeName))
        content.warnings.push_back(
            {level.file,
             Indexed(Indexed("gameplayStages", g) + ".gameplayStageData", j) + ".stageTypeName",
             "\"" + stages[j].stageTypeName +
                 "\" is not a stage the game has: play skips it, autoplay fails the level"});
  }
}

// Checks a level against what it refers to elsewhere: its skin, the wounds its stages need,
// and that every wound fits on its body part of that patient.
void CheckLevelAgainstPatient(Content& content, const LevelDefinition& level)
{
  auto error = [&](const std::string& field, const std::string& message) {
    content.errors.push_back({level.file, field, message});
  };
  const LevelTemplateDefinition& t = level.levelTemplate;
  // With no skins loaded there is nothing to compare with, and each level would get a message with
  // an empty list of names.
  if (!content.patient.skinMaterials.empty() &&
      !content.patient.FindSkin(t.characterData.skinMaterial))
  {
    std::string names;
    for (const auto& skin : content.patient.skinMaterials)
      names += (names.empty() ? "" : ", ") + skin.name;
    error("levelTemplate.characterData.skinMaterial",
          "\"" + t.characterData.skinMaterial + "\" is not a skin of patient.json (" + names + ")");
  }
  // Male and female bodies differ in size, so the wound is measured on the model of the level's
  // own gender.
  const BodyLayout layout = ComputeBodyLayout(content.patient.Model(t.characterData.gender).body);
  // Bounded by both lists, because the same index is used in each of them.
  for (size_t g = 0; g < t.gameplays.size() && g < level.gameplayStages.size(); ++g)
  {
    const std::string path = "levelTemplate.gameplays[" + std::to_string(g) + "].wound";
    const LevelGameplayStage& stages = level.gameplayStages[g];
    const auto& wound = t.gameplays[g].wound;
    const std::string gameplayPath = Indexed("levelTemplate.gameplays", g);
    const GameplayDefinition& gameplay = t.gameplays[g];
    // Hands the hooks the level, the gameplay's index and the shared error list, so what they
    // report lands beside the errors added here.
    const GameplayCheck check{content, level, g, content.errors};
    for (const LevelDataHooks* hooks : LevelDataFields())
      if (const auto it = gameplay.data.find(hooks->type);
          it != gameplay.data.end() && hooks->validate)
        hooks->validate(check, it->second);
    const StageType* first = FirstStageOnTheWound(stages);
    // A stage that opens or closes the wound needs one whatever its needsWound flag says, so the
    // search starts from it; the flag matters for gameplays with no such stage.
    const StageType* needsWound = first;
    for (const LevelGameplayStageData& stage : stages.gameplayStageData)
      if (const StageType* type = FindStageType(stage.stageTypeName))
      {
        // What a stage works on must be there: its objects are built from these fields.
        if (type->levelData && !gameplay.data.count(type->levelData->type))
          error(gameplayPath + "." + type->levelData->field,
                "missing: gameplayStages[" + std::to_string(g) + "] uses " + type->typeName);
        else if (type->validate)
          type->validate(check);
        if (!needsWound && type->needsWound)
          needsWound = type;
      }
    // Everything after this block measures the wound, so a gameplay without one ends here, with an
    // error if a stage needed it.
    if (!wound)
    {
      if (needsWound)
        error(gameplayPath, std::string("has no wound, but gameplayStages[") + std::to_string(g) +
                                "] uses " + needsWound->typeName);
      continue;
    }
    // The first stage on the wound decides how it must start: closed for one that opens it
    // (the lance), open for one that closes it (the needle).
    if (first && first->woundUse == StageType::WoundUse::Opens && wound->isOpenStart)
      error(path + ".isOpenStart",
            "must be false: the gameplay opens the wound with " + first->typeName);
    if (first && first->woundUse == StageType::WoundUse::Closes && !wound->isOpenStart)
      error(path + ".isOpenStart", "must be true: the gameplay closes the wound with " +
                                       first->typeName + " without opening it first");
    // The same split as IsLimb in BodyLayout.h; a new body part has to be sorted the same way in
    // both.
    const bool limb = wound->bodyPart != BodyPart::Chest && wound->bodyPart != BodyPart::Belly;
    const float radians = wound->angle * engine::math::kDeg2Rad;
    // Half the wound's extent along the part and across it (limbs turn little, so their
    // wounds count at full length along).
    const float halfAlong = wound->length * 0.5f * (limb ? 1.0f : std::abs(std::cos(radians)));
    // A chest wound of length 0.2 turned by 30 degrees reaches 0.1 * 0.87 = 0.087 along and 0.1 *
    // 0.5 = 0.05 across; on a limb it counts as 0.1 and 0.
    const float halfAcross = limb ? 0.0f : wound->length * 0.5f * std::abs(std::sin(radians));
    const float partLength = BodyPartLength(layout, wound->bodyPart);
    // Half the wound as a share of the part, since along runs from 0 to 1. A wound reaching 0.06
    // each way on a part 0.6 long gives 0.1, so along may be 0.1 to 0.9. A part without length
    // gives 1, which fails for every value of along.
    const float halfShare = partLength > 0.0f ? halfAlong / partLength : 1.0f;
    if (wound->along - halfShare < 0.0f || wound->along + halfShare > 1.0f)
      error(path + ".along", "the wound (length " + Fields::Number(wound->length) +
                                 ") runs off the " + ToString(wound->bodyPart) + ", which is " +
                                 Fields::Number(partLength) + " long; along must lie between " +
                                 Fields::Number(halfShare) + " and " +
                                 Fields::Number(1.0f - halfShare));
    // Taken on the middle line of the part, because the width wanted is that of the part at this
    // height, not at the wound's own offset.
    const SkinPoint skin = SkinPointOf(layout, wound->bodyPart, wound->along, 0.0f);
    // For a limb halfWidth is its radius, and half of it keeps the wound on the front before the
    // skin curves away: 0.05 leaves 0.025. The flat torso can be used up to 0.02 from its edge.
    const float sideRoom = limb ? skin.halfWidth * 0.5f : skin.halfWidth - 0.02f;
    if (std::abs(wound->across) + halfAcross > sideRoom)
      error(path + ".across", "puts the wound off the top of the " +
                                  std::string(ToString(wound->bodyPart)) + " (at most " +
                                  Fields::Number(sideRoom) +
                                  " either way, the wound's own width included)");
    // The limb's extents above leave the turn out of account, which holds for small angles only.
    // ReadWound lets 90 degrees through because a wound on the torso may turn that far.
    if (limb && std::abs(wound->angle) > 30.0f)
      error(path + ".angle", "a wound on a limb may turn at most 30 degrees from its axis");
  }
}

// The table must carry the longest patient.
void CheckRoomAgainstPatient(Content& content)
{
  // A lying patient's height runs along the table's z, so that side is compared. A table exactly
  // as long as the patient passes.
  const float longest =
      std::max(content.patient.male.body.height, content.patient.female.body.height);
  if (content.rooms.operatingRoom.table.topSize.z < longest)
    content.errors.push_back(
        {"room.json", "operatingRoom.table.topSize",
         "the table (" + Fields::Number(content.rooms.operatingRoom.table.topSize.z) +
             " long) is shorter than the tallest patient (" + Fields::Number(longest) + ")"});
}
} // namespace

// A reference into the level being checked, so it must not be kept longer than that level.
const GameplayDefinition& GameplayCheck::gameplay() const
{
  return level.levelTemplate.gameplays[index];
}

std::string GameplayCheck::Path() const
{
  return Indexed("levelTemplate.gameplays", index);
}

// An empty field blames the gameplay as a whole, "levelTemplate.gameplays[1]"; otherwise the field
// is appended, as in "levelTemplate.gameplays[1].bones".
void GameplayCheck::Error(const std::string& field, const std::string& message) const
{
  errors.push_back({level.file, field.empty() ? Path() : Path() + "." + field, message});
}

const char* ToString(BodyPart part)
{
  // As a size_t a negative value becomes very large, so the one comparison catches values off
  // either end of the table.
  const auto index = static_cast<size_t>(part);
  return index < kBodyParts.size() ? kBodyParts[index] : "?";
}

// Compares names exactly, case included, and takes the first match. The pointer leads into
// skinMaterials and goes stale when that list changes; null means no such skin.
const SkinDefinition* PatientDefinition::FindSkin(const std::string& name) const
{
  for (const auto& skin : skinMaterials)
    if (skin.name == name)
      return &skin;
  return nullptr;
}

std::string ContentError::ToString() const
{
  // An error about a whole file has no field and leaves that part out: "levels: holds no level
  // file".
  std::string out = file;
  if (!field.empty())
    out += ": " + field;
  return out + ": " + message;
}

std::filesystem::path DefaultContentDir()
{
  return STITCHWORKS_CONTENT_DIR;
}

// Always returns a Content, with defaults where something could not be read, so its errors have to
// be looked at before it is used.
Content LoadContent(const std::filesystem::path& dir)
{
  Content content;
  content.dir = dir;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
  {
    // Stops here, or every file below would be reported as missing on top of the real cause.
    content.errors.push_back({dir.string(), "", "is not a content dir"});
    return content;
  }
  ReadGameFile(content);
  ReadHospitalFile(content);
  ReadUiFile(content);
  ReadPatientFile(content);
  ReadRoomFile(content);
  ReadStageFiles(content);

  std::vector<std::string> files;
  // Looks at the folder itself and not at folders inside it. If it cannot be opened the loop has
  // no entries and the error code is tested right after.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "levels", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back("levels/" + entry.path().filename().string());
  if (ec)
    content.errors.push_back({"levels", "", "missing folder of level files"});
  // A directory is listed in no fixed order; sorting makes the order of levels and messages the
  // same on each machine. Names compare as text, so "level_10" comes before "level_2" unless
  // numbers are padded with zeros.
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (auto level = ReadLevelFile(dir, file, content.errors))
      content.levels.push_back(std::move(*level));
  // Counts files, not levels: files that all failed to load have their own errors already. The
  // test of ec keeps a missing folder from being reported twice.
  if (files.empty() && !ec)
    content.errors.push_back({"levels", "", "holds no level file"});

  // The test level is optional and stays outside content.levels, but it goes through the same
  // checks below.
  if (std::filesystem::exists(dir / "test_level.json", ec))
    content.testLevel = ReadLevelFile(dir, "test_level.json", content.errors);

  std::map<int, std::string> owners;
  auto claim = [&content, &owners](const LevelDefinition& level)
  {
    // emplace keeps the first owner of an ID, so each later level with that ID is reported against
    // the same first file.
    const auto [it, fresh] = owners.emplace(level.ID, level.file);
    if (!fresh)
      content.errors.push_back(
          {level.file, "ID", std::to_string(level.ID) + " is already the ID of " + it->second});
  };
  for (const auto& level : content.levels)
    claim(level);
  // Claims last, so in a clash the test level is the one reported and not the regular level.
  if (content.testLevel)
    claim(*content.testLevel);
  for (const auto& level : content.levels)
    WarnOfUnregisteredStages(content, level);
  if (content.testLevel)
    WarnOfUnregisteredStages(content, *content.testLevel);

  // Runs after all files are read, because it needs the patient's body and skins as well as the
  // level.
  for (const auto& level : content.levels)
  {
    CheckLevelAgainstPatient(content, level);
  }
  if (content.testLevel)
  {
    CheckLevelAgainstPatient(content, *content.testLevel);
  }
  CheckRoomAgainstPatient(content);

  // Each floor needs an icon; spare icons do no harm and are accepted.
  if (content.gameData.unitStageIcons.size() < content.hospital.floors.size())
    content.errors.push_back({"game.json", "gameData.unitStageIcons",
                              "has " + std::to_string(content.gameData.unitStageIcons.size()) +
                                  " icons for " + std::to_string(content.hospital.floors.size()) +
                                  " floors"});
  return content;
}

// Lists the names in play order, and a stage used twice appears twice. An empty list means the
// game has every stage of the level.
std::vector<std::string> UnregisteredStages(const LevelDefinition& level)
{
  std::vector<std::string> names;
  for (const auto& gameplay : level.gameplayStages)
    for (const auto& stage : gameplay.gameplayStageData)
      if (!FindStageType(stage.stageTypeName))
        names.push_back(stage.stageTypeName);
  return names;
}

} // namespace content
