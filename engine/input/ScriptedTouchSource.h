#pragma once

#include "engine/input/TouchSource.h"

#include <deque>
#include <vector>

namespace engine
{

// Touches from a script, for tests and the autoplay bot. Commands are queued and take effect at a
// later poll: by default the next one; Wait moves later commands further on. Phases come out as a
// phone reports them:
//   Began      the first poll after the press (even when the finger also moved),
//   Moved      a later poll in which the position changed, with the movement in deltaPosition,
//   Stationary a later poll without movement,
//   Ended / Canceled   once, the poll after the release or cancel; the finger is gone after it.
// A finger is released at the earliest one poll after its Began, and pressed again at the
// earliest one poll after its Ended, so a press and release queued together make a one-frame tap.
// Several fingers are told apart by their id; touches come in the order their fingers went down.
class ScriptedTouchSource : public TouchSource
{
public:
  void Press(Vec2 position, int fingerId = 0);
  void Move(Vec2 position, int fingerId = 0);
  void Release(int fingerId = 0);
  // Moves to `position` as the finger lifts.
  void Release(Vec2 position, int fingerId);
  void Cancel(int fingerId = 0);

  // Press at `position`, release one poll later.
  void Tap(Vec2 position, int fingerId = 0);
  // Press at `from`; over the next `frames` polls move in equal steps to `to`; release at `to` the
  // poll after that. The touch lasts frames + 2 polls.
  void Drag(Vec2 from, Vec2 to, int frames, int fingerId = 0);
  // Commands given after this take effect `polls` polls later than they would have.
  void Wait(int polls);

  // Nothing is left to play.
  bool IsIdle() const;
  // The finger is on the screen as of the last poll.
  bool IsDown(int fingerId = 0) const;
  // Forgets the queued commands; fingers on the screen stay there.
  void ClearQueue();

  std::vector<Touch> Poll() override;

private:
  enum class Kind
  {
    Press,
    Move,
    Release,
    Cancel,
  };
  struct Command
  {
    Kind kind;
    int fingerId;
    Vec2 position{0.0f};
    bool hasPosition = false;
  };
  enum class Ending
  {
    None,
    Ended,
    Canceled,
  };
  struct Finger
  {
    int id;
    Vec2 position;
    Vec2 reported; // position at the previous poll
    bool fresh = true;
    Ending ending = Ending::None;
  };

  void Schedule(size_t pollsAhead, Command command);
  Finger* Find(int fingerId);

  // _queue[0] takes effect at the next poll.
  std::deque<std::vector<Command>> _queue;
  size_t _cursor = 0;
  std::vector<Finger> _fingers;
};

} // namespace engine
