#pragma once

// The wire and stored forms of analytics events: what a send carries, what the collection service
// answers, and a stored event. The services stand-in reads these without the queue itself.

#include "engine/storage/Json.h"
#include "vela/analytics/EventBase.h"

#include <cstdint>
#include <vector>

namespace vela
{

// The wire form of an analytics send; the event queue puts exactly one event in "data".
struct PushBatchRequest
{
  std::vector<EventBase> Data;
};

// The collection service's answer; any successful answer counts as delivered.
struct PushBatchResponse
{
  bool Ok = false;
};

// An accepted event not yet delivered, as stored under "Vela.EventData".
struct EventQueueItem
{
  EventBase Data;
  int32_t Attempts = 0; // sends that failed so far
};

STITCHWORKS_JSON_RECORD_NAMED(PushBatchRequest, (Data, "data"))
STITCHWORKS_JSON_RECORD_NAMED(PushBatchResponse, (Ok, "ok"))
STITCHWORKS_JSON_RECORD_NAMED(EventQueueItem, (Data, "data"), (Attempts, "attempts"))

} // namespace vela
