// Readers of patient.json and room.json.

#include "content/PatientContent.h"

#include "content/ContentLoader.h"
#include "content/JsonFields.h"
#include "engine/render/Light.h"

#include <set>

namespace content::detail
{
namespace
{
// Fields::Name gives back a position in one of these lists, which the readers cast to an enum or
// compare with one, so the order must follow the enum values: "Bun" is entry 3, as HairStyle::Bun
// is 3. A name put in the middle would shift the meaning of those after it.
constexpr std::array<const char*, 5> kHeadNames{"Head1", "Head2", "Head3", "Head4", "Head5"};
constexpr std::array<const char*, 4> kHairStyles{"None", "Short", "Long", "Bun"};
constexpr std::array<const char*, 3> kSleeves{"None", "Short", "Long"};
constexpr std::array<const char*, 2> kLegLengths{"Short", "Long"};
constexpr std::array<const char*, 3> kLightTypes{"Directional", "Point", "Spot"};

void ReadBody(Fields& f, BodyDefinition& b)
{
  f.FloatIn("height", b.height, 1.0f, 2.3f);
  f.FloatIn("shoulderWidth", b.shoulderWidth, 0.2f, 0.7f);
  f.FloatIn("hipWidth", b.hipWidth, 0.2f, 0.7f);
  f.FloatIn("torsoDepth", b.torsoDepth, 0.1f, 0.5f);
  f.FloatIn("armRadius", b.armRadius, 0.02f, 0.12f);
  f.FloatIn("legRadius", b.legRadius, 0.03f, 0.16f);
  f.FloatIn("headRadius", b.headRadius, 0.06f, 0.2f);
  // The ranges above check each size alone, so sizes within them can still clash: hipWidth 0.2 and
  // legRadius 0.12 both pass, yet two legs need 0.24.
  if (b.hipWidth < 2.0f * b.legRadius)
    f.Error("hipWidth", "is narrower than two legs (2 x legRadius)");
  // The 0.1 is the width kept for the chest: arms of radius 0.1 need shoulders at least 0.3 wide.
  if (b.shoulderWidth < 2.0f * b.armRadius + 0.1f)
    f.Error("shoulderWidth", "leaves no room for the chest between the arms");
}

// Goes on after a problem, so one pass reports what is wrong with both the body and the heads. A
// missing body does not stop the heads from being read.
void ReadModel(Fields& f, ModelDefinition& m)
{
  if (const Value* v = f.Find("body", true))
  {
    Fields b(*v, f.Path("body"), f.context());
    if (b.valid())
      ReadBody(b, m.body);
  }
  const Value* heads = Items(f, "heads");
  if (!heads)
    return;
  // The repeat check and the count check after the loop work as a pair: the count alone would
  // accept Head1 five times, and the repeat check alone would accept a list of only Head1 and
  // Head2.
  std::set<int> seen;
  for (size_t i = 0; i < heads->size(); ++i)
  {
    Fields h((*heads)[i], Indexed(f.Path("heads"), i), f.context());
    HeadDefinition head;
    int name = 0, style = 0;
    if (h.Name("headName", kHeadNames, name))
    {
      head.headName = static_cast<HeadName>(name);
      if (!seen.insert(name).second)
        h.Error("headName",
                std::string("\"") + kHeadNames[static_cast<size_t>(name)] + "\" is given twice");
    }
    // The allowed range is tested and then negated, so a component that is not a number fails too.
    // The limits themselves are refused: exactly 0.5 or 1.5 is an error.
    if (h.Vector("scale", head.scale) &&
        !(head.scale.x > 0.5f && head.scale.y > 0.5f && head.scale.z > 0.5f &&
          head.scale.x < 1.5f && head.scale.y < 1.5f && head.scale.z < 1.5f))
      h.Error("scale", "every component must lie between 0.5 and 1.5");
    if (h.Name("hairStyle", kHairStyles, style))
      head.hairStyle = static_cast<HairStyle>(style);
    h.Colour("hairColor", head.hairColor);
    // Added even when some of its fields were in error, so the entries keep the order and number
    // of the JSON array.
    m.heads.push_back(head);
  }
  if (heads->size() != kHeadNames.size())
    f.Error("heads",
            "must hold the five heads Head1 to Head5, found " + std::to_string(heads->size()));
}

// Shirts and pants differ only in the key and names of their kind, so both are read here. Error
// paths start from `key` alone, so `root` has to be the top of the file; an array nested in
// another object would lose the outer part of its path.
template <class Definition, size_t N>
void ReadGarments(Fields& root, const char* key, const char* kindKey,
                  const std::array<const char*, N>& kinds, std::vector<Definition>& out)
{
  const Value* items = Items(root, key);
  if (!items)
    return;
  std::set<std::string> names;
  for (size_t i = 0; i < items->size(); ++i)
  {
    Fields g((*items)[i], Indexed(key, i), root.context());
    Definition garment;
    if (g.String("name", garment.name))
    {
      // An empty name is not put in the set, so two empty names are each reported as empty and not
      // also as repeats.
      if (garment.name.empty())
        g.Error("name", "must not be empty");
      else if (!names.insert(garment.name).second)
        g.Error("name", "\"" + garment.name + "\" is given twice");
    }
    g.Colour("color", garment.color);
    int kind = 0;
    if (g.Name(kindKey, kinds, kind))
    {
      // Only the matching branch is compiled, since a shirt has no `length` and pants have no
      // `sleeves`. Any type but ShirtDefinition takes the second branch.
      if constexpr (std::is_same_v<Definition, ShirtDefinition>)
        garment.sleeves = static_cast<Sleeves>(kind);
      else
        garment.length = static_cast<LegLength>(kind);
    }
    out.push_back(std::move(garment));
  }
}

} // namespace

void ReadLights(Fields& f, const char* key, std::vector<LightDefinition>& out)
{
  const Value* items = Items(f, key);
  if (!items)
    return;
  for (size_t i = 0; i < items->size(); ++i)
  {
    Fields l((*items)[i], Indexed(f.Path(key), i), f.context());
    LightDefinition light;
    l.String("name", light.name);
    // Read before range, spotAngle and position, because how those are read depends on the type.
    l.Name("type", kLightTypes, light.type);
    l.Colour("color", light.color);
    l.FloatIn("intensity", light.intensity, 0.0f, 8.0f);
    const bool placed = light.type != static_cast<int>(engine::Light::Type::Directional);
    l.FloatAbove("range", light.range, 0.0f, placed);
    // The cone angle is read and checked for spot lights alone. For other types the key is looked
    // up but its value dropped, so the light keeps its default angle.
    if (light.type == static_cast<int>(engine::Light::Type::Spot))
      l.FloatIn("spotAngle", light.spotAngle, 1.0f, 179.0f);
    else
      l.Find("spotAngle", false);
    l.Bool("castsShadows", light.castsShadows, false);
    l.Vector("position", light.position, placed);
    l.Vector("angles", light.angles);
    out.push_back(std::move(light));
  }
}

// Each section is read on its own, so an error in one does not hide errors in the next. The lists
// are appended to and not cleared first: reading twice into the same Content would double them.
void ReadPatientFile(Content& out)
{
  ObjectFile file(out.dir, "patient.json", out.errors);
  if (!file.valid())
    return;
  Fields& root = file.root();
  FileContext& context = file.context();
  PatientDefinition& p = out.patient;
  if (const Value* models = root.Find("models", true))
  {
    Fields m(*models, "models", context);
    // The pairs hold pointers into `p`, so ReadModel fills the patient itself and not a copy.
    for (auto [key, model] : {std::pair{"Male", &p.male}, std::pair{"Female", &p.female}})
      if (const Value* v = m.Find(key, true))
      {
        Fields f(*v, m.Path(key), context);
        if (f.valid())
          ReadModel(f, *model);
      }
  }
  // Skins are looked up by name (see FindSkin), so a name must be present and unique.
  if (const Value* skins = Items(root, "skinMaterials"))
  {
    std::set<std::string> names;
    for (size_t i = 0; i < skins->size(); ++i)
    {
      Fields s((*skins)[i], Indexed("skinMaterials", i), context);
      SkinDefinition skin;
      if (s.String("name", skin.name))
      {
        if (skin.name.empty())
          s.Error("name", "must not be empty");
        else if (!names.insert(skin.name).second)
          s.Error("name", "\"" + skin.name + "\" is given twice");
      }
      s.Colour("color", skin.color);
      p.skinMaterials.push_back(std::move(skin));
    }
  }
  ReadGarments(root, "shirts", "sleeves", kSleeves, p.shirts);
  ReadGarments(root, "pants", "length", kLegLengths, p.pants);
  if (const Value* v = root.Find("animations", true))
  {
    Fields a(*v, "animations", context);
    a.FloatAbove("idleLength", p.animations.idleLength, 0.0f);
    a.FloatAbove("breathingLength", p.animations.breathingLength, 0.0f);
    a.FloatAbove("operationLength", p.animations.operationLength, 0.0f);
    a.FloatAbove("thumbsUpLength", p.animations.thumbsUpLength, 0.0f);
  }
  root.FloatIn("mattressThickness", p.mattressThickness, 0.0f, 0.3f);
}

void ReadRoomFile(Content& out)
{
  ObjectFile file(out.dir, "room.json", out.errors);
  if (!file.valid())
    return;
  Fields& root = file.root();
  FileContext& context = file.context();
  RoomsDefinition& r = out.rooms;
  if (const Value* v = root.Find("operatingRoom", true))
  {
    Fields o(*v, "operatingRoom", context);
    OperatingRoomDefinition& room = r.operatingRoom;
    o.Vector("levelReferenceAngles", room.levelReferenceAngles);
    if (const Value* t = o.Find("table", true))
    {
      Fields tf(*t, o.Path("table"), context);
      TableDefinition& table = room.table;
      tf.Vector("position", table.position);
      if (tf.Vector("topSize", table.topSize) &&
          !(table.topSize.x > 0.2f && table.topSize.y > 0.0f && table.topSize.z > 0.5f))
        tf.Error("topSize", "must be at least 0.2 wide, above 0 thick and 0.5 long");
      tf.FloatIn("height", table.height, 0.3f, 1.5f);
      tf.Colour("topColor", table.topColor);
      tf.Colour("frameColor", table.frameColor);
    }
    if (o.Vector("floorSize", room.floorSize) &&
        !(room.floorSize.x > 0.0f && room.floorSize.y > 0.0f))
      o.Error("floorSize", "must be above 0 both ways");
    o.Colour("floorColor", room.floorColor);
    ReadLights(o, "lights", room.lights);
  }
  if (const Value* v = root.Find("hospitalRoom", true))
  {
    Fields h(*v, "hospitalRoom", context);
    HospitalRoomDefinition& room = r.hospitalRoom;
    h.Vector("position", room.position);
    h.FloatIn("floorHeight", room.floorHeight, 2.0f, 10.0f);
    h.FloatIn("slotSpacing", room.slotSpacing, 0.8f, 10.0f);
    if (h.Vector("bedSize", room.bedSize) &&
        !(room.bedSize.x > 0.0f && room.bedSize.y > 0.0f && room.bedSize.z > 0.0f))
      h.Error("bedSize", "must be above 0 every way");
    h.Colour("bedColor", room.bedColor);
    h.Colour("floorColor", room.floorColor);
    ReadLights(h, "lights", room.lights);
    // Compared once both sizes have been read. Equal sizes are refused too: beds 1.0 wide at a
    // spacing of 1.0 would touch.
    if (room.bedSize.x >= room.slotSpacing)
      h.Error("slotSpacing", "is not wider than a bed (bedSize x)");
  }
}

} // namespace content::detail
