#pragma once

#include "app/CommandLine.h"
#include "app/bot/AutoplayBot.h"

#include <iosfwd>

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

// The autoplay bot at the controls of the window (`stitchworks play --bot`), so a bot run can be
// watched. It plays through the scene's touch input, which it takes over when it is made, and
// reports on `out` as autoplay does. Make it before the scene's first step, so it sees every state
// change.
class WindowBot
{
public:
  WindowBot(content::GameScene& game, const Options& options, std::ostream& out, std::ostream& err);
  WindowBot(const WindowBot&) = delete;
  WindowBot& operator=(const WindowBot&) = delete;

  // Once per frame, before the scene steps: queues that step's touches.
  void BeforeStep();
  // Every level it was asked to play has finished, or it is stuck on something it cannot play.
  bool IsDone() const;
  // 0 once every level finished; 1 while it is still playing (the run was cut short) or stuck.
  int ExitCode() const;
  // Where it is, for a message when the run is cut short: "level 1 (id 55), state Gameplay, ...".
  std::string Where() const { return _bot.Where(); }

private:
  engine::ScriptedTouchSource& _touches;
  AutoplayBot _bot;
  std::ostream& _err;
};

} // namespace app
