#pragma once

#include "app/CommandLine.h"

#include <iosfwd>
#include <memory>

namespace content
{
struct GameScene;
}
namespace engine
{
class ScriptedTouchSource;
}

namespace app
{

// Plays the game in the window in place of the mouse (`stitchworks play --bot`), so a bot run can
// be watched. The window calls BeforeStep once per displayed frame, before the scene steps; the
// bot queues that step's touches (finger 0 and up) on `touches`, which feeds both the scene's
// Input and its UI. The bot never calls game code to make progress: it plays through touches.
class WindowBot
{
public:
  virtual ~WindowBot() = default;

  virtual void BeforeStep(content::GameScene& game, engine::ScriptedTouchSource& touches) = 0;
  // The bot has played what it was asked to (or given up); the window then closes once the
  // requested screenshots are written.
  virtual bool IsDone() const = 0;
  // The run's exit code once done: 0 when every level it was asked to play finished.
  virtual int ExitCode() const = 0;
};

// The autoplay bot for `options` (options.levels levels), reporting as autoplay does on `out`
// and `err`; null while the build has no bot.
std::unique_ptr<WindowBot> MakeWindowBot(const Options& options, std::ostream& out,
                                         std::ostream& err);

} // namespace app
