/*
 * Drives the scene through scripted touches that an AutoplayBot queues each frame, and turns the
 * bot's progress into a stop signal and an exit code.
 */
#include "app/frontend/WindowBot.h"

#include "content/GameSceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"

#include <ostream>

namespace app
{

WindowBot::WindowBot(content::GameScene& game, const Options& options, std::ostream& out,
                     std::ostream& err)
    : _touches(game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>()),
      _bot(game, _touches, out, options.levels, options.consent), _err(err)
{
}

void WindowBot::BeforeStep()
{
  // A finished or stuck bot gets no further frames, so the blocker message below is written only
  // once.
  if (IsDone())
    return;
  _bot.Frame();
  if (!_bot.Blocker().empty())
    _err << "stitchworks play: " << _bot.Where() << " did not finish: " << _bot.Blocker() << "\n";
}

bool WindowBot::IsDone() const
{
  return _bot.Done() || !_bot.Blocker().empty();
}

int WindowBot::ExitCode() const
{
  return _bot.Done() && _bot.Blocker().empty() ? 0 : 1;
}

} // namespace app
