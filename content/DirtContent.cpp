// The dirt of the level files: reading it, and checking it against the gameplay's stages and
// the patient.

#include "content/DirtContent.h"

#include "content/PatientBuilder.h"
#include "game/stages/CleanUpSettings.h"

#include <algorithm>
#include <cmath>

namespace content::detail
{
namespace
{
// Colour channels run from 0 to 1 here, so the limit is about 0.502; the error message turns the
// value back into 0 to 255.
constexpr float kMaxDirtyBlue = 128.0f / 255.0f;
// On a limb the patch may cover at most this share of its width (the whole top half), so its
// sides stay on the skin.
constexpr float kLimbCover = 1.0f;

// Whatever is not chest or belly counts as a limb, so a new body part would be bent like one by
// default. GameSceneBuilder.cpp has the same test, and the two must agree or dirt and hair would
// follow different skins.
bool IsLimb(BodyPart part)
{
  return part != BodyPart::Chest && part != BodyPart::Belly;
}
} // namespace

// Reading goes on after a problem, and the definition is returned even when a value was rejected,
// so the recorded errors must be looked at before it is used.
DirtDefinition ReadDirt(Fields& f)
{
  DirtDefinition d;
  if (f.String("name", d.name, false) && d.name.empty())
    f.Error("name", "must not be empty");
  f.FloatIn("length", d.length, 0.02f, 0.6f);
  f.FloatIn("width", d.width, 0.02f, 0.6f);
  f.IntIn("textureSize", d.textureSize, 16, 2048);
  if (f.Colour("color", d.color) && d.color.b > kMaxDirtyBlue)
    f.Error("color", "its blue is " + std::to_string(std::lround(d.color.b * 255.0f)) +
                         " of 255: dirt must stay at or below 128, or it counts as clean");
  return d;
}

// Takes the limb as a cylinder with half its width at the wound's place as the radius. Both the
// check below and the mesh's fit use this value, so the width limit and the bend stay in step.
float DirtBendRadius(const PatientDefinition& patient, Gender gender, const WoundDefinition& wound)
{
  if (!IsLimb(wound.bodyPart))
    return 0.0f;
  const BodyLayout layout = ComputeBodyLayout(patient.Model(gender).body);
  return SkinPointOf(layout, wound.bodyPart, wound.along, 0.0f).halfWidth;
}

void CheckLevelDirt(Content& content, const LevelDefinition& level)
{
  const LevelTemplateDefinition& t = level.levelTemplate;
  // A gameplay and its stages share one index in two lists; stopping at the shorter keeps both
  // reads in range.
  for (size_t g = 0; g < t.gameplays.size() && g < level.gameplayStages.size(); ++g)
  {
    const auto& stages = level.gameplayStages[g].gameplayStageData;
    const bool cleans = std::any_of(stages.begin(), stages.end(),
                                    [](const LevelGameplayStageData& s)
                                    { return s.stageTypeName == CleanUpSettings::kStageTypeName; });
    const GameplayDefinition& gameplay = t.gameplays[g];
    const std::string path = Indexed("levelTemplate.gameplays", g);
    if (cleans && !gameplay.dirt)
      content.errors.push_back({level.file, path + ".dirt",
                                "missing: " + Indexed("gameplayStages", g) + " uses " +
                                    CleanUpSettings::kStageTypeName});
    if (!gameplay.dirt)
      continue;
    if (!gameplay.wound)
    {
      content.errors.push_back(
          {level.file, path + ".wound", "missing: the dirt lies over the gameplay's wound"});
      // Without a wound there is nothing to measure the patch against, so the size checks are
      // skipped.
      continue;
    }
    // It covers the wound, opened as wide as it gets (its edges move out twice openedOffset).
    const WoundDefinition& wound = *gameplay.wound;
    // Equal lengths pass. The patch is turned with the wound, so the two lengths run along the
    // same line and compare directly.
    if (gameplay.dirt->length < wound.length)
      content.errors.push_back({level.file, path + ".dirt.length",
                                Fields::Number(gameplay.dirt->length) +
                                    " leaves the ends of the wound bare (its length is " +
                                    Fields::Number(wound.length) + ")"});
    // Two edges, each moved out by twice the offset, make four times the offset: 0.01 opens the
    // wound 0.04 wide, and a patch of exactly 0.04 is accepted.
    if (gameplay.dirt->width < 4.0f * wound.openedOffset)
      content.errors.push_back({level.file, path + ".dirt.width",
                                Fields::Number(gameplay.dirt->width) +
                                    " leaves the sides of the opened wound bare (it opens " +
                                    Fields::Number(4.0f * wound.openedOffset) + " wide)"});
    const float radius = DirtBendRadius(content.patient, t.characterData.gender, *gameplay.wound);
    // A radius of 0 means flat skin, which sets no limit here. On a limb of radius 0.05 the patch
    // may be 0.1 wide, which puts its edges exactly one radius from the middle.
    if (radius > 0.0f && gameplay.dirt->width > 2.0f * radius * kLimbCover)
      content.errors.push_back({level.file, path + ".dirt.width",
                                Fields::Number(gameplay.dirt->width) + " is wider than the " +
                                    ToString(gameplay.wound->bodyPart) + " allows (at most " +
                                    Fields::Number(2.0f * radius * kLimbCover) + ")"});
  }
}

} // namespace content::detail
