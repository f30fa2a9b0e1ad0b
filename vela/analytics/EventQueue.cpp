#include "vela/analytics/EventQueue.h"

#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/http/RequestRunner.h"

#include <memory>

namespace vela
{
void EventQueue::Awake()
{
  AutoSingletonComponent::Awake();
  Restore();
  StartRoutine(RetryFailedEvents());
}

void EventQueue::LateUpdate()
{
  if (_dirty)
    Persist();
}

void EventQueue::OnDestroy()
{
  if (_dirty)
    Persist();
}

void EventQueue::Add(const EventBase& item, bool inBackground)
{
  if (!_sessionIds.insert(item.EventId).second)
  {
    Log::Instance().Warn("Skipping event " + item.EventId + " as it was already processed", "Add");
    return;
  }
  _sessionEvents.push_back(item);
  // Written ahead: stored (with every other event of this frame, in one commit at the end of
  // it) until its push succeeds or fails for good, so a killed process loses none. A background
  // send counts as delivered at once and is never stored.
  if (!inBackground)
  {
    AddWaiting(EventQueueItem{item, 0});
    while (_waiting.size() > kMaxWaitingEvents)
      DropOldest("Add");
    _dirty = true;
  }
  Send(item, inBackground);
}

void EventQueue::Send(const EventBase& item, bool inBackground)
{
  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
    return; // no running application: nothing can be sent, and this queue is not in a scene
  PushBatchRequest request;
  request.Data.push_back(item);
  auto event = std::make_shared<const EventBase>(item);
  engine::Ref<EventQueue> self(this);
  runner->Post<PushBatchRequest, PushBatchResponse>(
      RequestType::Analytics, request, inBackground,
      [self, event](const PushBatchResponse*)
      {
        if (EventQueue* queue = self.Get())
          queue->OnPushDataSuccess(event->EventId);
      },
      [self, event](const RequestError& error)
      {
        if (EventQueue* queue = self.Get())
          queue->OnPushError(error, *event);
      });
}

void EventQueue::OnPushDataSuccess(const std::string& id)
{
  Log::Instance().Debug("Successfully sent analytics event", "OnPushDataSuccess");
  auto it = _waiting.find(id);
  if (it == _waiting.end())
    return;
  _waitingOrder.erase(it->second.order);
  _waiting.erase(it);
  _dirty = true;
}

void EventQueue::OnPushError(const RequestError& error, const EventBase& item)
{
  Log::Instance().Debug(std::string("Failed sending analytics event with error: ") +
                            SDKErrorName(error.SDKError) + ". Will be retried at a later time",
                        "OnPushError");
  auto it = _waiting.find(item.EventId);
  if (error.SDKError != SDKError::RequestError)
  {
    // Not a transport failure: sending it again would fail the same way.
    if (it != _waiting.end())
    {
      _waitingOrder.erase(it->second.order);
      _waiting.erase(it);
      _dirty = true;
    }
    return;
  }
  if (it == _waiting.end())
    return; // dropped while its push was under way
  ++it->second.item.Attempts;
  if (_failedIds.insert(item.EventId).second)
    _failedEvents.push_back(item.EventId);
  _dirty = true;
}

void EventQueue::AddWaiting(EventQueueItem item)
{
  const std::string id = item.Data.EventId;
  const uint64_t order = _nextOrder++;
  _waiting.emplace(id, Waiting{order, std::move(item)});
  _waitingOrder.emplace(order, id);
}

void EventQueue::DropOldest(const char* tag)
{
  auto oldest = _waitingOrder.begin();
  const std::string id = oldest->second;
  _waitingOrder.erase(oldest);
  _waiting.erase(id);
  // Constant time: its entry in the retry list stays and is skipped, as it is no longer failed.
  _failedIds.erase(id);
  Log::Instance().Warn("Dropping analytics event " + id + ": more than " +
                           std::to_string(kMaxWaitingEvents) + " events wait for delivery",
                       tag);
}

engine::Routine EventQueue::RetryFailedEvents()
{
  while (true)
  {
    co_await engine::WaitUntil{[this] { return Device::IsConnected() && !_failedIds.empty(); }};
    Log::Instance().Debug("Retrying " + std::to_string(_failedIds.size()) + " failed events",
                          "RetryFailedEvents");
    std::vector<std::string> ids = std::move(_failedEvents);
    _failedEvents.clear();
    for (const std::string& id : ids)
    {
      // Dropped entries (and a second entry of one id) are no longer in the failed set.
      if (!_failedIds.erase(id))
        continue;
      auto it = _waiting.find(id);
      if (it == _waiting.end())
        continue;
      const EventBase event = it->second.item.Data; // Send may change _waiting
      Send(event, false);
    }
    co_await engine::WaitForSeconds{kRetryInterval};
  }
}

void EventQueue::Restore()
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  if (!prefs.HasKey(Constants::EventData))
    return;
  const std::string text = prefs.GetString(Constants::EventData);
  Log& log = Log::Instance();
  std::string problem;
  std::optional<engine::Json::Value> value = engine::Json::Parse(text, &problem);
  if (!value || !value->is_array())
  {
    const std::string aside = prefs.KeepAside(Constants::EventData, text);
    log.Error(std::string("Stored events under \"") + Constants::EventData + "\" are not a list (" +
                  (value ? "found " + std::string(value->type_name()) : problem) +
                  "); kept under \"" + aside + "\"",
              "Restore");
    prefs.Delete(Constants::EventData);
    return;
  }
  size_t unreadable = 0;
  for (size_t i = 0; i < value->size(); ++i)
  {
    EventQueueItem item;
    std::string error;
    if (!engine::Json::FromValue((*value)[i], item, &error) || item.Data.EventId.empty())
    {
      log.Error(std::string("Stored event ") + std::to_string(i) + " under \"" +
                    Constants::EventData +
                    "\" does not read: " + (error.empty() ? "no event_id" : error),
                "Restore");
      ++unreadable;
      continue;
    }
    const std::string id = item.Data.EventId;
    if (_waiting.count(id))
      continue;
    AddWaiting(std::move(item));
    _sessionIds.insert(id);
    if (_failedIds.insert(id).second)
      _failedEvents.push_back(id);
  }
  if (unreadable > 0)
  {
    prefs.KeepAside(Constants::EventData, text);
    _dirty = true; // the readable ones are stored again on their own
  }
  while (_waiting.size() > kMaxWaitingEvents)
    DropOldest("Restore");
  if (!_waiting.empty())
    log.Debug("Restored " + std::to_string(_waiting.size()) + " events waiting for a retry",
              "Restore");
}

void EventQueue::Persist()
{
  _dirty = false;
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  if (_waiting.empty())
  {
    if (prefs.HasKey(Constants::EventData))
      prefs.Delete(Constants::EventData);
    return;
  }
  engine::Json::Value list = engine::Json::Value::array();
  for (const auto& [order, id] : _waitingOrder)
    list.push_back(engine::Json::ToValue(_waiting.at(id).item));
  prefs.SetString(Constants::EventData, engine::Json::Dump(list));
}

} // namespace vela
