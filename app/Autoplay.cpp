#include "app/Autoplay.h"

#include "app/DataDir.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"

#include <ostream>

namespace app
{
namespace
{
// Start-up (loading wait included) must reach the menu within this many frames.
constexpr long kStartupFrameBudget = 60L * 60L;
} // namespace

int RunAutoplay(const Options& options, std::ostream& out, std::ostream& err)
{
  content::GameSceneSettings settings;
  settings.contentDir = ResolveContentDir(options);
  settings.dataDir = ResolveDataDir(options);
  settings.seed = options.seed;
  content::GameScene game = content::BuildGameScene(settings);
  if (!game.ok())
  {
    for (const auto& e : game.errors)
      err << "stitchworks: content: " << e.ToString() << "\n";
    err << "stitchworks: the content has " << game.errors.size()
        << " problem(s); fix them or run `stitchworks validate`\n";
    return 1;
  }

  engine::Scene& scene = *game.scene;
  auto stateLine = game.gameManager->OnGameStateChanged.Subscribe(
      [&](GameState oldState, GameState newState)
      {
        out << "frame " << scene.time().frameCount() << ": state " << ToString(oldState) << " -> "
            << ToString(newState) << std::endl;
      });

  long frames = 0;
  while (game.gameManager->CurrentGameState() != GameState::Menu)
  {
    if (frames >= kStartupFrameBudget)
    {
      err << "stitchworks autoplay: the start-up did not reach Menu within " << kStartupFrameBudget
          << " frames (state " << ToString(game.gameManager->CurrentGameState()) << ")\n";
      return 1;
    }
    scene.Step();
    ++frames;
  }

  if (options.levels > 0)
  {
    err << "stitchworks autoplay: playing levels is not available yet; only --levels 0 runs\n";
    return 1;
  }
  out << "autoplay: reached Menu after " << frames << " frames; 0 levels played" << std::endl;
  return 0;
}

} // namespace app
