#include "app/GameStart.h"

#include "app/DataDir.h"

namespace app
{

content::GameScene BuildGameForRun(const Options& options, std::ostream& err)
{
  content::GameSceneSettings settings;
  settings.contentDir = ResolveContentDir(options);
  settings.dataDir = ResolveDataDir(options);
  settings.seed = options.seed;
  content::GameScene game = content::BuildGameScene(settings);
  for (const auto& w : game.warnings)
    err << "stitchworks: content warning: " << w.ToString() << "\n";
  if (!game.ok())
  {
    for (const auto& e : game.errors)
      err << "stitchworks: content: " << e.ToString() << "\n";
    err << "stitchworks: the content has " << game.errors.size()
        << " problem(s); fix them or run `stitchworks validate`\n";
  }
  return game;
}

} // namespace app
