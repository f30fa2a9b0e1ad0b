#include "vela/analytics/EventQueue.h"

#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/http/RequestRunner.h"

#include <memory>

namespace vela
{
namespace
{
// One event's stored text: the very text it has inside the stored list (the list is written
// compact, so an element's text does not depend on where it stands).
std::string ItemText(const EventQueueItem& item)
{
  return engine::Json::Dump(engine::Json::ToValue(item));
}
} // namespace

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

bool EventQueue::Send(const EventBase& item, bool inBackground)
{
  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
    return false; // no running application: nothing can be sent, and this queue is not in a scene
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
  return true;
}

void EventQueue::PassAnswered(const std::string& id, bool delivered)
{
  if (!_passIds.erase(id))
    return;
  ++(delivered ? _passDelivered : _passFailed);
}

void EventQueue::OnPushDataSuccess(const std::string& id)
{
  Log::Instance().Debug("Successfully sent analytics event", "OnPushDataSuccess");
  PassAnswered(id, true);
  _pacer.OnSuccess(); // the service is there: back to the steady pace
  auto it = _waiting.find(id);
  if (it == _waiting.end())
    return;
  RemoveWaiting(it);
  _dirty = true;
}

void EventQueue::OnPushError(const RequestError& error, const EventBase& item)
{
  Log::Instance().Debug(std::string("Failed sending analytics event with error: ") +
                            SDKErrorName(error.SDKError) + ". Will be retried at a later time",
                        "OnPushError");
  PassAnswered(item.EventId, false);
  auto it = _waiting.find(item.EventId);
  if (error.SDKError != SDKError::RequestError)
  {
    // Not a transport failure: sending it again would fail the same way.
    if (it != _waiting.end())
    {
      RemoveWaiting(it);
      _dirty = true;
    }
    return;
  }
  if (it == _waiting.end())
    return; // dropped while its push was under way
  ++it->second.item.Attempts;
  std::string& text = _waitingOrder.at(it->second.order).text;
  _storedBytes -= text.size();
  text = ItemText(it->second.item);
  _storedBytes += text.size();
  if (_failedIds.insert(item.EventId).second)
    _failedEvents.push_back(item.EventId);
  _dirty = true;
}

void EventQueue::AddWaiting(EventQueueItem item)
{
  const std::string id = item.Data.EventId;
  const uint64_t order = _nextOrder++;
  std::string text = ItemText(item);
  _storedBytes += text.size();
  _waitingOrder.emplace(order, Stored{id, std::move(text)});
  _waiting.emplace(id, Waiting{order, std::move(item)});
}

void EventQueue::RemoveWaiting(std::unordered_map<std::string, Waiting>::iterator it)
{
  auto stored = _waitingOrder.find(it->second.order);
  _storedBytes -= stored->second.text.size();
  _waitingOrder.erase(stored);
  _waiting.erase(it);
}

void EventQueue::DropOldest(const char* tag)
{
  const std::string id = _waitingOrder.begin()->second.id;
  RemoveWaiting(_waiting.find(id));
  // Constant time: its entry in the retry list stays and is skipped, as it is no longer failed.
  _failedIds.erase(id);
  Log::Instance().Warn("Dropping analytics event " + id + ": more than " +
                           std::to_string(kMaxWaitingEvents) + " events wait for delivery",
                       tag);
}

engine::Routine EventQueue::RetryFailedEvents()
{
  const auto ready = [this] { return Device::IsConnected() && !_failedIds.empty(); };
  while (true)
  {
    co_await engine::WaitUntil{ready};
    // Woken by a failure that many phones may have seen at the same moment: a random phase
    // before the first pass keeps their passes apart. Events stored by an earlier run go at
    // start-up, all of them, as soon as the device is online.
    if (!_startUpPass)
      co_await engine::WaitForSeconds{static_cast<float>(_pacer.FirstWait())};
    while (true)
    {
      co_await engine::WaitUntil{ready};
      Log::Instance().Debug("Retrying " + std::to_string(_failedIds.size()) + " failed events",
                            "RetryFailedEvents");
      // The oldest few go now; the rest keep their place for the next pass.
      std::vector<std::string> ids = std::move(_failedEvents);
      _failedEvents.clear();
      std::vector<EventBase> pass;
      const size_t most = _startUpPass ? ids.size() : kMaxRetriesPerPass;
      _startUpPass = false;
      size_t at = 0;
      for (; at < ids.size() && pass.size() < most; ++at)
      {
        // Dropped entries (and a second entry of one id) are no longer in the failed set.
        if (!_failedIds.erase(ids[at]))
          continue;
        if (auto it = _waiting.find(ids[at]); it != _waiting.end())
          pass.push_back(it->second.item.Data);
      }
      _failedEvents.insert(_failedEvents.end(), ids.begin() + static_cast<std::ptrdiff_t>(at),
                           ids.end());
      _passIds.clear();
      _passDelivered = _passFailed = 0;
      for (const EventBase& event : pass)
        if (Send(event, false))
          _passIds.insert(event.EventId);
      // The pace follows how this pass ended.
      co_await engine::WaitUntil{[this] { return _passIds.empty(); }};
      if (_passDelivered == 0 && _passFailed > 0)
        _pacer.OnFailure();
      co_await engine::WaitForSeconds{static_cast<float>(_pacer.NextWait())};
      if (_failedIds.empty())
        break; // idle until the next failure, which starts with a phase again
    }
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
  _startUpPass = !_waiting.empty();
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
  prefs.SetString(Constants::EventData, StoredText());
}

const std::string& EventQueue::StoredText() const
{
  std::string& text = _storedText;
  text.clear();
  text.reserve(_storedBytes + _waitingOrder.size() + 2);
  text += '[';
  for (const auto& [order, stored] : _waitingOrder)
  {
    if (text.size() > 1)
      text += ',';
    text += stored.text;
  }
  text += ']';
  return text;
}

std::string EventQueue::DumpedText() const
{
  engine::Json::Value list = engine::Json::Value::array();
  for (const auto& [order, stored] : _waitingOrder)
    list.push_back(engine::Json::ToValue(_waiting.at(stored.id).item));
  return engine::Json::Dump(list);
}

} // namespace vela
