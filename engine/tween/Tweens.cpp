/*
 * Moves the scene's tweens forward once per tween phase: pending records join the active list,
 * then each playing one is advanced by the frame's delta and settled. An ended record is only
 * marked killed; its memory goes when the outermost Busy guard closes and compacts both lists.
 * Completions and restarts asked for during a record's own advance wait as flags, which Settle
 * handles once the advance returns. Kill and Restart act on the root record, so reaching for a
 * nested tween controls its whole sequence.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/TweenRecord.h"

#include <algorithm>
#include <limits>

namespace engine
{

using tween_internal::Record;

// Held by every operation that may run callbacks. Records are deleted only when the outermost one
// ends, so no callback ever returns into a deleted record.
class Tweens::Busy
{
public:
  explicit Busy(Tweens& tweens) : _tweens(tweens) { ++_tweens._busy; }
  ~Busy()
  {
    // Guards nest: a Kill from a callback inside OnTweens raises the count from 1 to 2 and back,
    // so nothing is compacted under the running loop.
    if (--_tweens._busy == 0)
      _tweens.Compact();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

private:
  Tweens& _tweens;
};

Tweens::Tweens(Scene& scene) : _scene(&scene) {}

Tweens::~Tweens() = default;

void Tweens::OnTweens()
{
  Busy busy(*this);
  for (auto& record : _pending)
    if (record)
      _active.push_back(std::move(record));
  _pending.clear();

  const Time& time = _scene->time();
  // Create appends to _pending and Detach leaves an empty slot, so these indices stay valid while
  // callbacks run. Tweens made by callbacks first advance in the next phase.
  const size_t count = _active.size();
  for (size_t i = 0; i < count; ++i)
  {
    Record* record = _active[i].get();
    if (!record || record->killed)
      continue;
    // Paused records are checked too. They are killed without FireKill, so no callback runs.
    if (record->AnyBindingGone())
    {
      record->killed = true;
      continue;
    }
    if (record->playing)
      Advance(*record, record->unscaled ? time.unscaledDeltaTime() : time.deltaTime());
  }
}

void Tweens::OnObjectDestroyed(Object& object)
{
  Busy busy(*this);
  for (auto* list : {&_active, &_pending})
    for (auto& record : *list)
      if (record && !record->killed && record->Involves(object))
        record->killed = true;
}

void Tweens::Advance(Record& record, double delta)
{
  // While this is set, a completing Kill or a Restart from a callback only leaves a flag, so Goto
  // is not re-entered for this record.
  record.updating = true;
  record.Goto(record.position + delta, true);
  record.updating = false;
  Settle(record);
}

void Tweens::Settle(Record& record)
{
  // A few rounds at most: a completion may ask for a restart, a restart ends the advance.
  for (int round = 0; round < 8 && !record.killed; ++round)
  {
    if (record.pendingComplete)
    {
      CompleteNow(record);
      continue;
    }
    if (record.pendingRestart)
    {
      record.pendingRestart = false;
      record.Rewind();
      record.playing = true;
      return;
    }
    if (!record.AtEnd())
      return;
    // Goes round again before finishing, since the end callbacks may ask for more: an OnComplete
    // that calls Restart sets pendingRestart, and the next round rewinds the record instead of
    // killing it.
    if (!record.endFired)
    {
      record.updating = true;
      record.FireEnd();
      record.updating = false;
      continue;
    }
    Finish(record);
    return;
  }
}

void Tweens::CompleteNow(Record& record)
{
  record.pendingComplete = false;
  record.pendingRestart = false;
  // An endless record has no finite end to go to, so it is cut to end with its current loop: in
  // loop 4, counted from 0, loops becomes 5.
  if (record.IsEndless())
  {
    const int64_t current = record.started ? record.Split(record.position).loop : 0;
    record.loops =
        static_cast<int>(std::min<int64_t>(current + 1, std::numeric_limits<int>::max()));
  }
  record.updating = true;
  record.Goto(record.FullDuration(), true);
  record.updating = false;
}

void Tweens::Finish(Record& record)
{
  // Set before the callbacks, so a Kill or Restart made from OnKill returns at once.
  record.killed = true;
  record.FireKill();
}

void Tweens::Kill(Record& target, bool complete)
{
  Record& record = target.Root();
  if (record.killed)
    return;
  if (record.AnyBindingGone())
  {
    record.killed = true; // its callbacks would reach something being destroyed
    return;
  }
  Busy busy(*this);
  if (!complete)
  {
    Finish(record);
    return;
  }
  record.pendingComplete = true;
  if (!record.updating)
    Settle(record);
}

void Tweens::KillSilently(Record& record)
{
  record.Root().killed = true;
}

void Tweens::Restart(Record& target)
{
  Record& record = target.Root();
  if (record.killed)
    return;
  if (record.updating)
  {
    record.pendingRestart = true;
    return;
  }
  Busy busy(*this);
  record.Rewind();
  record.playing = true;
}

std::unique_ptr<Record> Tweens::Detach(Record& record)
{
  for (auto* list : {&_pending, &_active})
    for (auto& slot : *list)
      if (slot.get() == &record)
        return std::move(slot); // the empty slot goes at the next compaction
  return nullptr;
}

int Tweens::KillMatching(const void* key, bool complete)
{
  Busy busy(*this);
  // Collected first: completion callbacks may make or kill tweens.
  std::vector<Ref<Record>> hits;
  // Compares the top-level record's own target, not its owner or the tweens inside it; a null key
  // matches every live record.
  for (auto* list : {&_active, &_pending})
    for (auto& record : *list)
      if (record && !record->killed && (key == nullptr || record->target.key == key))
        hits.emplace_back(record.get());
  int killed = 0;
  for (auto& hit : hits)
  {
    Record* record = hit.Get();
    if (!record || record->killed)
      continue;
    Kill(*record, complete);
    ++killed;
  }
  return killed;
}

int Tweens::KillAll(Object& target, bool complete)
{
  return KillMatching(&target, complete);
}
int Tweens::KillAll(Transform& target, bool complete)
{
  return KillMatching(&target, complete);
}
int Tweens::KillAll(Component& target, bool complete)
{
  return KillMatching(&target, complete);
}
// Keys are compared as raw addresses, and a pointer to a base class can differ from one to the
// derived object, hence the casts.
int Tweens::KillAll(const Trackable& target, bool complete)
{
  // The same identity Binding::Bind gives objects and components passed as trackables.
  if (auto* o = dynamic_cast<const Object*>(&target))
    return KillMatching(o, complete);
  if (auto* c = dynamic_cast<const Component*>(&target))
    return KillMatching(c, complete);
  return KillMatching(&target, complete);
}
int Tweens::KillAll(bool complete)
{
  return KillMatching(nullptr, complete);
}

int Tweens::ActiveCount() const
{
  int n = 0;
  // Pending records count too, so a tween is included as soon as it is made.
  for (auto* list : {&_active, &_pending})
    for (auto& record : *list)
      n += record && !record->killed ? 1 : 0;
  return n;
}

bool Tweens::IsTweening(const Object& target) const
{
  for (auto* list : {&_active, &_pending})
    for (auto& record : *list)
      if (record && !record->killed &&
          (record->target.key == &target || record->target.Involves(target)))
        return true;
  return false;
}

void Tweens::Compact()
{
  auto gone = [](const std::unique_ptr<Record>& r) { return !r || r->killed; };
  std::erase_if(_active, gone);
  std::erase_if(_pending, gone);
}

} // namespace engine
