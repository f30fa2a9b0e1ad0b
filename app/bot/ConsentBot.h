#pragma once

#include "app/CommandLine.h"

#include <iosfwd>
#include <string>

namespace engine
{
class Scene;
class ScriptedTouchSource;
namespace ui
{
class Selectable;
}
} // namespace engine

namespace app
{

// The bot's hand on the SDK's consent dialog: it looks at the screen that is shown and answers it
// through touches, tapping the rows' toggles and the buttons as a person would. Accepting turns
// every row of the first screen on and starts; refusing leaves advertising off and goes on
// through the warning and the last screen. The support banner is closed when it appears. One line
// goes to `out` for each screen seen and when the dialog closes with the result.
class ConsentBot
{
public:
  ConsentBot(engine::Scene& scene, engine::ScriptedTouchSource& touches, std::ostream& out,
             ConsentAnswer answer);

  // Once per frame, before the scene steps. True while the dialog is shown or the bot is busy
  // with it: the game below waits.
  bool Frame();

private:
  // Queues a tap and lets a few frames pass; false when the control was not ready.
  bool Tap(const engine::ui::Selectable* control);
  bool AnswerShownScreen();
  void Note(const std::string& what);

  engine::Scene& _scene;
  engine::ScriptedTouchSource& _touches;
  std::ostream& _out;
  ConsentAnswer _answer;
  std::string _shown; // the screen seen last ("" when none)
  int _waitFrames = 0;
};

} // namespace app
