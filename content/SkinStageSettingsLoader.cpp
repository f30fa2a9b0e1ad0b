/*
 * Fills the three skin stage structs one after another, each from its own JSON file. ReadStageFile
 * opens the file, reads the id and tool data, then runs the lambda given here for the remaining
 * fields. The calls share only the layer map and the error list, so a file that cannot be read
 * leaves its struct as it was and the next one is still read.
 */
#include "content/SkinStageSettingsLoader.h"

#include "content/StageSettingsFields.h"

namespace content
{
using namespace detail;

void ReadSkinStageSettings(const std::filesystem::path& contentDir,
                           const std::map<std::string, int>& layers, SkinStageSettings& out,
                           std::vector<ContentError>& errors)
{
  ShaveSettings& shave = out.shave;
  ReadStageFile(contentDir, "stages/ShaveGameplayStage.json", shave, errors,
                [&](Fields& f)
                {
                  Layers(f, "shaveAreaLayer", layers, shave.shaveAreaLayer);
                  Layers(f, "moveAreaLayer", layers, shave.moveAreaLayer);
                  f.Vector("shaverOffset", shave.shaverOffset);
                  f.FloatIn("hapticInterval", shave.hapticInterval, 0.0f, kBig);
                  // The range starts at 0.001, not 0, so a zero radius counts as a bad value and
                  // the default stays.
                  f.FloatIn("shaveRadius", shave.shaveRadius, 0.001f, 0.5f);
                });
  InfectionCleaningSettings& cleaning = out.infectionCleaning;
  ReadStageFile(contentDir, "stages/InfectionCleaning.json", cleaning, errors,
                [&](Fields& f)
                {
                  Layers(f, "infectionLayer", layers, cleaning.infectionLayer);
                  Layers(f, "moveAreaLayer", layers, cleaning.moveAreaLayer);
                  f.Vector("cleanerOffset", cleaning.cleanerOffset);
                  f.FloatIn("suctionRadius", cleaning.suctionRadius, 0.001f, 0.5f);
                  f.FloatAbove("idleLength", cleaning.idleLength, 0.0f);
                  // Unlike idleLength, which has only a lower limit, this is held between 0.05 and
                  // 1.5 seconds: 2.0 is reported and the default stays.
                  f.FloatIn("suckLength", cleaning.suckLength, 0.05f, 1.5f);
                });
  InjectionSettings& injection = out.injection;
  ReadStageFile(contentDir, "stages/Injection.json", injection, errors,
                [&](Fields& f)
                {
                  Layers(f, "moveAreaLayer", layers, injection.moveAreaLayer);
                  f.Vector("syringeOffset", injection.syringeOffset);
                  f.FloatAbove("pusherResistance", injection.pusherResistance, 0.0f);
                });
}

} // namespace content
