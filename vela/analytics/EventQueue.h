#pragma once

#include "engine/storage/Json.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/analytics/RetryPacer.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/http/RequestTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vela
{

// Delivers analytics events to the collection service, one event per request. An event whose
// send fails for a transport reason (RequestError) waits and is re-sent by a retry routine: once
// per frame it checks for a network connection and waiting events; waking, it first waits a
// random phase, then sends up to kMaxRetriesPerPass of them (oldest first, each in its own
// request; the rest wait for the next pass), waits for their answers, and waits again as
// RetryPacer says: 5 s of game time on average (+-50 %), backing off up to 60 s after three
// failed passes in a row, back to 5 s at the first success. So phones that lost the service
// together neither return together nor all at once. Events an earlier run stored are all sent
// at start-up, without a phase.
//
// Every accepted event is written ahead into the preference store under "Vela.EventData" (an
// array of EventQueueItem), all events of a frame in one commit at its end, and removed when its
// push succeeds or fails for a reason that would fail again (anything but RequestError): a restart
// or a killed process loses none, and a new queue sends the stored ones after start-up. Delivery
// is thus at least once; the collector keeps each event_id once. At most kMaxWaitingEvents wait;
// beyond that the oldest is dropped (in constant time) with a log line.
//
// Duplicate ids given to Add are refused through a hash lookup, so the cost per event does not
// grow with the session.
class EventQueue : public AutoSingletonComponent<EventQueue>
{
public:
  static constexpr size_t kMaxWaitingEvents = 1000;
  static constexpr float kRetryInterval = 5.0f;
  static constexpr size_t kMaxRetriesPerPass = 3;

  // Seeds the retry waits (tests; else each queue draws its own seed).
  void SetRetrySeed(uint64_t seed) { _pacer = RetryPacer(seed); }
  const RetryPacer& pacer() const { return _pacer; }

  // Accepts and sends one event. `inBackground` hands the send to the background upload (the
  // engagement event when the application pauses): it counts as delivered at once.
  void Add(const EventBase& item, bool inBackground = false);

  // Batching numbers from the remote game configuration; stored only, nothing uses them.
  int32_t BatchWindow() const { return _batchWindow; }
  void SetBatchWindow(int32_t seconds) { _batchWindow = seconds; }
  int32_t BatchSize() const { return _batchSize; }
  void SetBatchSize(int32_t size) { _batchSize = size; }

  // Events accepted by Add in this run, in order.
  const std::vector<EventBase>& SessionEvents() const { return _sessionEvents; }
  // Events waiting for the next retry pass.
  size_t FailedCount() const { return _failedIds.size(); }
  // Events accepted and not yet delivered (in flight, waiting, or being retried): what is stored.
  size_t WaitingCount() const { return _waiting.size(); }

  // The waiting events as the end of a frame stores them: a JSON list, oldest first, joined
  // from each event's own text (written once, when it was added or its attempts changed), so a
  // frame costs what changed rather than the whole queue.
  // The text is kept in a buffer of the queue's (valid until the next call), whose room is
  // reused from frame to frame.
  const std::string& StoredText() const;
  // The same list serialised whole from the events: the text StoredText must equal byte for
  // byte (tests and the benchmark compare the two).
  std::string DumpedText() const;

protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

private:
  struct Waiting
  {
    uint64_t order;
    EventQueueItem item;
  };
  // A waiting event's place in the stored list, with its stored JSON text.
  struct Stored
  {
    std::string id;
    std::string text;
  };

  // False when nothing could be posted (no running application).
  bool Send(const EventBase& item, bool inBackground);
  // An answer to a send of the current retry pass: counts it for the pacer.
  void PassAnswered(const std::string& id, bool delivered);
  void OnPushDataSuccess(const std::string& id);
  void OnPushError(const RequestError& error, const EventBase& item);
  engine::Routine RetryFailedEvents();
  void Restore();
  void Persist();
  void AddWaiting(EventQueueItem item);
  void RemoveWaiting(std::unordered_map<std::string, Waiting>::iterator it);
  void DropOldest(const char* tag);

  std::vector<EventBase> _sessionEvents;
  std::unordered_set<std::string> _sessionIds;
  // Ids for the next retry pass, in failure order; an entry counts only while its id is in
  // _failedIds (a dropped event leaves a stale entry behind, skipped by the pass).
  std::vector<std::string> _failedEvents;
  std::unordered_set<std::string> _failedIds;
  // Every accepted event not delivered yet, by id; `order` ranks them oldest first.
  std::unordered_map<std::string, Waiting> _waiting;
  std::map<uint64_t, Stored> _waitingOrder;
  size_t _storedBytes = 0;         // the texts in _waitingOrder, together
  mutable std::string _storedText; // the last list StoredText joined
  uint64_t _nextOrder = 0;
  bool _dirty = false;
  RetryPacer _pacer{std::random_device{}()};
  // The sends of the retry pass under way, by id, and how they ended.
  std::unordered_set<std::string> _passIds;
  size_t _passDelivered = 0;
  size_t _passFailed = 0;
  bool _startUpPass = false; // the first pass sends every event an earlier run stored, at once
  int32_t _batchWindow = 10;
  int32_t _batchSize = 100;
};

} // namespace vela
