#pragma once

#include "content/GameSceneBuilder.h"

#include <iosfwd>

namespace engine
{
class ScriptedTouchSource;
}

class HospitalManager;

namespace app
{

// What a person does in the hospital view between levels, through touches only: opens a gift room
// that is shown (or lets the gift go when it cannot be opened), scrolls the building to a floor
// whose upgrade button can be pressed and presses it once the view is still (coins as long as they
// last, a video at most once a visit), and leaves Play to the caller once nothing is left to do.
class HospitalBot
{
public:
  HospitalBot(content::GameScene& game, engine::ScriptedTouchSource& touches, std::ostream& out);

  // One look at the menu; true while the bot is busy here (a tap, a drag, a flight to wait for),
  // false when Play may be pressed.
  bool Frame();
  // Back in the menu after a level: a new visit, with its one video upgrade to offer again.
  void NewVisit() { _videoWatched = false; }

private:
  bool AttendGiftRoom();
  bool UpgradeAFloor(const HospitalManager& hospital);

  content::GameScene& _game;
  engine::ScriptedTouchSource& _touches;
  std::ostream& _out;
  bool _giftOpenPressed = false;
  int _scrollTries = 0;
  bool _videoWatched = false;
};

} // namespace app
