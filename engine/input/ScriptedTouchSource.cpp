/*
 * Plays queued finger commands back as touches, one queue slot per poll. The command methods only
 * append to slots through Schedule, offset by the _cursor that Wait advances. Poll takes the front
 * slot, applies it to _fingers, puts back what a finger cannot take yet, then reports each finger
 * and drops the ended ones.
 */
#include "engine/input/ScriptedTouchSource.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace engine
{
namespace
{
void Warn(const char* what, int fingerId)
{
  Log::Warning(std::string("ScriptedTouchSource: ") + what + " (finger " +
               std::to_string(fingerId) + ")");
}
} // namespace

void ScriptedTouchSource::Schedule(size_t pollsAhead, Command command)
{
  // After Wait(2), a Tap puts its press in slot 2 and its release in slot 3; skipped slots stay
  // empty and pass as polls without commands.
  const size_t at = _cursor + pollsAhead;
  while (_queue.size() <= at)
    _queue.emplace_back();
  _queue[at].push_back(command);
}

void ScriptedTouchSource::Press(Vec2 position, int fingerId)
{
  Schedule(0, {Kind::Press, fingerId, position, true});
}

void ScriptedTouchSource::Move(Vec2 position, int fingerId)
{
  Schedule(0, {Kind::Move, fingerId, position, true});
}

void ScriptedTouchSource::Release(int fingerId)
{
  Schedule(0, {Kind::Release, fingerId});
}

void ScriptedTouchSource::Release(Vec2 position, int fingerId)
{
  Schedule(0, {Kind::Release, fingerId, position, true});
}

void ScriptedTouchSource::Cancel(int fingerId)
{
  Schedule(0, {Kind::Cancel, fingerId});
}

void ScriptedTouchSource::Tap(Vec2 position, int fingerId)
{
  Schedule(0, {Kind::Press, fingerId, position, true});
  Schedule(1, {Kind::Release, fingerId});
}

void ScriptedTouchSource::Drag(Vec2 from, Vec2 to, int frames, int fingerId)
{
  // At least one step, which also keeps the division below away from zero. With 4 frames the moves
  // fill slots 1 to 4 at 25, 50, 75 and 100 percent of the way, and the release goes in slot 5.
  frames = std::max(frames, 1);
  Schedule(0, {Kind::Press, fingerId, from, true});
  for (int i = 1; i <= frames; ++i)
  {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Schedule(static_cast<size_t>(i), {Kind::Move, fingerId, from + (to - from) * t, true});
  }
  Schedule(static_cast<size_t>(frames) + 1, {Kind::Release, fingerId, to, true});
}

void ScriptedTouchSource::Wait(int polls)
{
  if (polls > 0)
    _cursor += static_cast<size_t>(polls);
}

bool ScriptedTouchSource::IsIdle() const
{
  // Looks at commands only: slots left empty count as idle, and a finger may still be down.
  return std::all_of(_queue.begin(), _queue.end(), [](const auto& poll) { return poll.empty(); });
}

bool ScriptedTouchSource::IsDown(int fingerId) const
{
  return std::any_of(_fingers.begin(), _fingers.end(),
                     [fingerId](const Finger& f) { return f.id == fingerId; });
}

void ScriptedTouchSource::ClearQueue()
{
  _queue.clear();
  _cursor = 0;
}

ScriptedTouchSource::Finger* ScriptedTouchSource::Find(int fingerId)
{
  for (auto& f : _fingers)
    if (f.id == fingerId)
      return &f;
  return nullptr;
}

std::vector<Touch> ScriptedTouchSource::Poll()
{
  std::vector<Command> now;
  if (!_queue.empty())
  {
    now = std::move(_queue.front());
    _queue.pop_front();
  }
  // Keeps step with the pop above, so commands added after a Wait still land at the same future
  // poll.
  if (_cursor > 0)
    --_cursor;

  // A finger that cannot take a command in this poll (a release right after its press, a press
  // right after its release) keeps that command and its later ones for the next poll.
  std::vector<Command> deferred;
  std::vector<int> blocked;
  auto isBlocked = [&blocked](int id)
  { return std::find(blocked.begin(), blocked.end(), id) != blocked.end(); };
  for (const Command& c : now)
  {
    if (isBlocked(c.fingerId))
    {
      deferred.push_back(c);
      continue;
    }
    Finger* f = Find(c.fingerId);
    switch (c.kind)
    {
    case Kind::Press:
      if (f && f->ending != Ending::None)
      {
        // The finger is ending in this very poll, so the new press waits until that end is
        // reported and the finger erased.
        blocked.push_back(c.fingerId);
        deferred.push_back(c);
      }
      else if (f)
      {
        Warn("pressed while already down; taken as a move", c.fingerId);
        f->position = c.position;
      }
      else
      {
        _fingers.push_back(Finger{c.fingerId, c.position, c.position});
      }
      break;
    case Kind::Move:
      if (!f || f->ending != Ending::None)
        Warn("moved while not down; ignored", c.fingerId);
      else
        f->position = c.position;
      break;
    case Kind::Release:
    case Kind::Cancel:
      if (!f || f->ending != Ending::None)
      {
        Warn("lifted while not down; ignored", c.fingerId);
      }
      else if (f->fresh)
      {
        // Began has not been reported yet; lifting now would lose it.
        blocked.push_back(c.fingerId);
        deferred.push_back(c);
      }
      else
      {
        // A cancel, or a release without a position, ends the touch where the finger last was.
        if (c.hasPosition)
          f->position = c.position;
        f->ending = c.kind == Kind::Release ? Ending::Ended : Ending::Canceled;
      }
      break;
    }
  }
  if (!deferred.empty())
  {
    if (_queue.empty())
      _queue.emplace_back();
    // Deferred commands go ahead of those already scheduled for that poll, which preserves each
    // finger's order.
    _queue.front().insert(_queue.front().begin(), deferred.begin(), deferred.end());
  }

  std::vector<Touch> touches;
  touches.reserve(_fingers.size());
  for (Finger& f : _fingers)
  {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.reported;
    if (f.fresh)
    {
      t.phase = TouchPhase::Began;
      // A press and a move in one poll give a Began at the moved position with no delta.
      t.deltaPosition = Vec2(0.0f);
      f.fresh = false;
    }
    else if (f.ending == Ending::Ended)
      t.phase = TouchPhase::Ended;
    else if (f.ending == Ending::Canceled)
      t.phase = TouchPhase::Canceled;
    else if (f.position != f.reported)
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    f.reported = f.position;
    touches.push_back(t);
  }
  // Erasing after the loop lets an ending finger be reported once before it goes.
  std::erase_if(_fingers, [](const Finger& f) { return f.ending != Ending::None; });
  return touches;
}

} // namespace engine
