/*
 * Carries requests over libcurl and hands their answers back on the frame loop. MakeRequest
 * prepares the body and URL, then starts a routine; the routines share one path: StartTransfer,
 * wait until Arrived returns true, HandOver, then read the result from the Transfer. Update lets
 * libcurl work and marks finished transfers, which is how a waiting routine learns that its answer
 * is in. The map _transfers and the routine both hold the Transfer, so it survives its removal
 * from the map in HandOver. When the tap replays, StartTransfer leaves libcurl alone and Arrived
 * fills the Transfer from the record.
 */
#include "vela/http/RequestRunner.h"

#include "vela/core/Crpyto.h"
#include "vela/core/Ids.h"
#include "vela/core/Log.h"
#include "vela/core/VelaSettings.h"
#include "vela/http/HttpPaths.h"

#include <algorithm>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>

namespace vela
{
namespace
{
// The settings' HTTPRequestTimeout (seconds; the settings file refuses values out of range).
long RequestTimeoutMs()
{
  const int32_t seconds = VelaSettings::Current().HTTPRequestTimeout;
  // A setting of 10 gives 10000 ms. Zero or less falls back to kTimeoutMs, because libcurl takes a
  // time-out of 0 as no limit at all.
  return seconds > 0 ? long{seconds} * 1000 : RequestRunner::kTimeoutMs;
}
} // namespace

// Owns libcurl's multi handle. The handle stays null if libcurl could not create it; StartTransfer
// and CollectFinished test for that.
struct RequestRunner::Multi
{
  CURLM* handle = nullptr;
  Multi()
  {
    // libcurl's global set-up has to come before its other calls and is wanted once per process,
    // however many runners are built.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle = curl_multi_init();
  }
  // Runs after the body of ~RequestRunner, so the easy handles have been taken out of the multi
  // handle by then.
  ~Multi()
  {
    if (handle)
      curl_multi_cleanup(handle);
  }
};

// One request and its answer. libcurl keeps raw pointers to this object, to `body` and to
// `errorBuffer` while the easy handle lives, so a Transfer must stay at one address; StartTransfer
// therefore creates it on the heap behind a shared_ptr.
struct RequestRunner::Transfer
{
  // Null for a replayed transfer, for one that could not be set up and after Release; a non-null
  // handle is also this transfer's key in _transfers.
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body; // the POST body; libcurl reads it in place
  std::string response;
  long status = 0;
  std::string errorText; // empty when the transport succeeded
  size_t maxBytes = 0;   // the answer's cap, counted after any content decoding
  bool tooLarge = false; // the answer passed the cap and was cut off
  // Once true, the result fields are final and the routine may go on. Set by CollectFinished, by
  // Arrived for a replayed transfer, or by StartTransfer when it fails at once.
  bool done = false;
  // Journal: its number, what was asked, and (replaying) the recorded outcome to hand over.
  uint64_t sequence = 0;
  HttpMethod method = HttpMethod::Get;
  std::string url;
  bool atStart = false;
  bool replayed = false;
  // The record has no hand-over for this transfer, so Arrived keeps returning false and the
  // routine goes on waiting, as it did in the recorded run.
  bool replayNever = false;
  TransferOutcome recorded;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace
{
// Stops the transfer (a write error) once the decoded answer would pass its cap, so a small
// compressed answer cannot inflate into gigabytes.
size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
  auto& t = *static_cast<RequestRunner::Transfer*>(user);
  const size_t n = size * count;
  // An answer of exactly maxBytes still passes. With a cap of 1048576, 1048000 bytes held and 1000
  // more arriving make 1049000, so the transfer stops.
  if (t.response.size() + n > t.maxBytes)
  {
    t.tooLarge = true;
    // Taking fewer bytes than were offered is how a write callback tells libcurl to abort.
    return 0;
  }
  t.response.append(data, n);
  return n;
}

// Loopback never goes through a proxy; other exceptions the environment lists still apply.
std::string NoProxyList()
{
  // Setting CURLOPT_NOPROXY replaces what libcurl would read from the environment, so the
  // environment's own list has to be appended here. The first non-empty variable wins, the
  // lower-case name before the upper-case one.
  std::string list = "127.0.0.1,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"})
    if (const char* value = std::getenv(name); value && *value)
      return list + "," + value;
  return list;
}

// Builds the RequestError and calls the callback if there is one. Callers leave `http` out when
// the failure came before anything was sent.
void Report(const RequestRunner::ErrorCallback& error, SDKError kind,
            std::optional<HttpError> http = std::nullopt)
{
  if (!error)
    return;
  RequestError e;
  e.Error = std::move(http);
  e.SDKError = kind;
  error(e);
}
} // namespace

RequestRunner::RequestRunner() : _multi(std::make_unique<Multi>()) {}

RequestRunner::~RequestRunner()
{
  // Routines holding transfers are gone by now; finish what is left in libcurl.
  auto transfers = std::move(_transfers);
  // The map was moved out first because Release erases from _transfers, which would invalidate the
  // iterator of a loop over it. The local map also keeps each Transfer alive through its Release.
  for (auto& [easy, transfer] : transfers)
    Release(*transfer);
}

void RequestRunner::Update()
{
  CollectFinished();
}

void RequestRunner::CollectFinished()
{
  // Replayed transfers are not in _transfers, so a run that only replays ends here.
  if (_transfers.empty() || !_multi->handle)
    return;
  int running = 0;
  // Does the pending network work without blocking; AppendBody runs inside this call.
  curl_multi_perform(_multi->handle, &running);
  int left = 0;
  // Several transfers can finish in one call, so the queue is drained until it gives null.
  while (CURLMsg* message = curl_multi_info_read(_multi->handle, &left))
  {
    if (message->msg != CURLMSG_DONE)
      continue;
    auto it = _transfers.find(message->easy_handle);
    if (it == _transfers.end())
      continue;
    Transfer& t = *it->second;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
    if (message->data.result == CURLE_FILESIZE_EXCEEDED)
      t.tooLarge = true; // announced larger than the cap: nothing was read
    // The error buffer holds the more specific text when libcurl filled it; otherwise the general
    // text for the code is used. An answer cut off by AppendBody gets an error text here too,
    // which is why the routines that read results test tooLarge first.
    if (message->data.result != CURLE_OK)
      t.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(message->data.result);
    // The transfer stays in _transfers until its routine calls HandOver, so InFlight still counts
    // it while OnTheWire does not.
    t.done = true;
  }
}

size_t RequestRunner::OnTheWire() const
{
  return static_cast<size_t>(std::count_if(_transfers.begin(), _transfers.end(),
                                           [](const auto& entry) { return !entry.second->done; }));
}

void RequestRunner::WaitForActivity(int maxMilliseconds)
{
  // Marks what has already finished, so that a completed transfer does not count as one worth
  // waiting for.
  CollectFinished();
  if (OnTheWire() == 0)
    return;
  int ready = 0;
  // This only waits. The data that woke it is read by the next CollectFinished.
  curl_multi_poll(_multi->handle, nullptr, 0, maxMilliseconds, &ready);
}

// Returns a transfer in one of three states: already done, registered in _transfers, or waiting
// for its recorded frame. In each case the caller waits if it is not done and then calls HandOver
// once.
std::shared_ptr<RequestRunner::Transfer>
RequestRunner::StartTransfer(const std::string& url, HttpMethod method, const char* contentType,
                             std::string body, long timeoutMs, size_t maxBytes)
{
  auto t = std::make_shared<Transfer>();
  t->body = std::move(body);
  t->maxBytes = maxBytes;
  t->method = method;
  t->url = url;
  const long frame = time().frameCount();
  if (_tap && _tap->Replays())
  {
    t->replayed = true;
    // The tap answers for the next recorded transfer, so a replay depends on transfers starting in
    // the recorded order.
    TransferTap::Replayed replayed = _tap->Replay(method, url, frame);
    switch (replayed.kind)
    {
    case TransferTap::Replayed::Kind::Outcome:
      t->recorded = std::move(replayed.outcome);
      t->sequence = t->recorded.sequence;
      // Arrived completes an atStart outcome right here, and it is not counted in _replayWaiting;
      // Arrived skips the matching decrement for the same reason.
      if (t->recorded.atStart)
        Arrived(*t); // handed over at once, whatever the frame
      else
        ++_replayWaiting;
      break;
    case TransferTap::Replayed::Kind::Never:
      t->replayNever = true;
      ++_replayWaiting;
      break;
    case TransferTap::Replayed::Kind::Mismatch:
      t->errorText = "not in the replayed record";
      t->done = true;
      break;
    }
    return t;
  }
  // Numbered before set-up, so a transfer that fails below still has its place in the journal.
  // Without a tap the number stays 0.
  if (_tap)
    t->sequence = _tap->Started(method, url, frame);
  t->easy = curl_easy_init();
  if (!t->easy || !_multi->handle)
  {
    t->errorText = "the HTTP client could not be set up";
    t->done = true;
    // Marks an outcome that came before any frame passed, so a replay delivers it at the start as
    // well.
    t->atStart = true;
    if (t->easy)
      curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    return t;
  }
  // The environment is read once, at the first live transfer; later changes to it have no effect.
  static const std::string noProxy = NoProxyList();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // Redirects are not followed, as that is libcurl's default: a 302 comes back as the status,
  // which the routines that check it treat as a failure.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // libcurl's defaults, stated so no one mistakes them for optional: an https host must show a
  // certificate that chains to a trusted authority and names that host.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
  // Keeps libcurl from using signals for its time-outs, which would not suit a process with
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // Refuses an answer whose announced length is over the cap. AppendBody covers the rest: a small
  // compressed answer passes here and is stopped once its decoded bytes exceed the cap.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  // A peer that stops sending (or trickles) fails the transfer instead of holding it forever;
  // this is the only limit on a download, which has no overall time-out.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, _stallSeconds);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  if (contentType)
    t->headers =
        curl_slist_append(t->headers, (std::string("Content-Type: ") + contentType).c_str());
  if (method == HttpMethod::Post)
  {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so t->body must not change until the transfer is
    // released. The size is given separately, so the body need not end at a zero byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    t->headers = curl_slist_append(t->headers, "Expect:"); // no 100-continue round trip
  }
  if (t->headers)
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (curl_multi_add_handle(_multi->handle, e) != CURLM_OK)
  {
    t->errorText = "the request could not be started";
    t->done = true;
    t->atStart = true;
    // The handle never joined the multi handle or _transfers, so it is cleaned up here instead of
    // through Release.
    curl_slist_free_all(t->headers);
    t->headers = nullptr;
    curl_easy_cleanup(e);
    t->easy = nullptr;
    return t;
  }
  _transfers.emplace(e, t);
  // Starts connecting now rather than at the next frame.
  int running = 0;
  // Even a connection refused during this call leaves `done` false; its message is picked up by
  // the next CollectFinished.
  curl_multi_perform(_multi->handle, &running);
  return t;
}

// Frees what libcurl holds for the transfer but keeps the answer fields. Nulling the pointers
// makes a second call harmless.
void RequestRunner::Release(Transfer& t)
{
  if (t.easy)
  {
    curl_multi_remove_handle(_multi->handle, t.easy);
    // Drops the map's reference, so the caller must hold another one or `t` would be destroyed
    // before the next line uses it.
    _transfers.erase(t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  if (t.headers)
  {
    // Freed after the easy handle, which refers to the list without owning it.
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }
}

void RequestRunner::SetTap(std::shared_ptr<TransferTap> tap)
{
  _tap = std::move(tap);
}

bool RequestRunner::Arrived(Transfer& t)
{
  if (t.done)
    return true;
  // A live transfer can become done only through CollectFinished, so it just waits. A replayed one
  // with recorded frame 120 gives false in frame 119 and true from frame 120 on.
  if (!t.replayed || t.replayNever ||
      (!t.recorded.atStart && time().frameCount() < t.recorded.frame))
    return false;
  t.status = t.recorded.status;
  t.errorText = t.recorded.errorText;
  t.tooLarge = t.recorded.tooLarge;
  // Empties the record; the early return on `done` keeps later calls from getting here again.
  t.response = std::move(t.recorded.body);
  t.done = true;
  if (!t.recorded.atStart)
    --_replayWaiting;
  return true;
}

void RequestRunner::HandOver(Transfer& t)
{
  Release(t);
  // A replayed outcome came from the journal, so it is not written back.
  if (!_tap || t.replayed)
    return;
  TransferOutcome outcome;
  outcome.sequence = t.sequence;
  outcome.method = t.method;
  outcome.url = t.url;
  // The frame that Arrived compares against on replay, which puts the callback in the same frame
  // as in the recorded run.
  outcome.frame = time().frameCount();
  outcome.atStart = t.atStart;
  outcome.status = t.status;
  outcome.errorText = t.errorText;
  outcome.tooLarge = t.tooLarge;
  // Copied, because the routine still reads t.response after this call.
  outcome.body = t.response;
  _tap->HandedOver(outcome);
}

void RequestRunner::MakeRequest(RequestType request, HttpMethod method, Body data,
                                bool inBackground, Answer answer, ErrorCallback error)
{
  Log& log = Log::Instance();
  const VelaSettings& settings = VelaSettings::Current();
  const bool debugMode = settings.DebugMode;
  const bool developmentMode = settings.DevelopmentMode;
  // Read once and passed on, so the answer is opened the same way the body was sealed even if the
  // settings change in between.
  const bool encrypted = settings.EncryptionEnabled();
  if (log.IsEnabled(LogLevel::Debug))
    log.Debug(std::string("Preparing for request ") + RequestTypeName(request) + ". Debug Mode: " +
                  Log::ToText(debugMode) + " Dev Mode: " + Log::ToText(developmentMode) +
                  " Background: " + Log::ToText(inBackground),
              "MakeRequest");

  std::string body;
  if (method == HttpMethod::Post)
  {
    // Post records the outcome of its JSON writing here instead of failing itself, so the error is
    // logged and reported in one place.
    if (!data.written)
    {
      log.Exception(data.problem, "MakeRequest");
      log.Error("JSON Serialization failed.", "MakeRequest");
      Report(error, SDKError::JSONSerializationError);
      return;
    }
    if (log.IsEnabled(LogLevel::Debug))
    {
      log.Debug("Serialized data. Length: " + std::to_string(data.json.size()), "MakeRequest");
      log.Debug(data.json, "MakeRequest");
    }
    if (data.json.empty())
    {
      log.Error("Empty JSON Data. Something is wrong!", "MakeRequest");
      Report(error, SDKError::JSONNoDataError);
      return;
    }
    body = std::move(data.json);
    if (encrypted)
    {
      std::optional<std::string> sealed = Crpyto::Encrypt(body);
      if (!sealed || sealed->empty())
      {
        log.Error("Empty encrypted data. Something is wrong!", "MakeRequest");
        Report(error, SDKError::EncryptionError);
        return;
      }
      body = std::move(*sealed);
      log.Debug(body, "MakeRequest");
    }
  }

  std::string url = HttpPaths::GetURL(settings, request, debugMode, developmentMode);
  if (url.empty())
  {
    log.Error("Empty URL. Something is seriously wrong!", "MakeRequest");
    Report(error, SDKError::InvalidRequestURL);
    return;
  }

  if (inBackground)
  {
    // No background upload service on this platform: an ordinary request whose answer nobody
    // reads. The caller hears of success first, before anything goes out.
    if (answer.withoutAnswer)
      answer.withoutAnswer();
    // Success has already been reported, so `error` is not passed on; a later failure stays
    // silent.
    StartRoutine(Background(std::move(url), encrypted, std::move(body)));
    return;
  }
  StartRoutine(InternalHttpWorker(RequestTypeName(request), std::move(url), method, encrypted,
                                  std::move(body), std::move(answer), std::move(error)));
}

// The parameters are taken by value because the routine outlives the MakeRequest call that started
// it.
engine::Routine RequestRunner::InternalHttpWorker(const char* service, std::string url,
                                                  HttpMethod method, bool encrypted,
                                                  std::string body, Answer answer,
                                                  ErrorCallback error)
{
  Log& log = Log::Instance();
  const std::string id = NewGuid();
  if (log.IsEnabled(LogLevel::Debug))
    log.Debug(std::string("Making ") + HttpMethodName(method) + " request to " + url +
                  ". Id: " + id,
              "InternalHttpWorker");
  const float started = time().unscaledTime();
  std::shared_ptr<Transfer> transfer =
      StartTransfer(url, method, encrypted ? "text/plain" : "application/json", std::move(body),
                    RequestTimeoutMs(), kMaxAnswerBytes);
  // A transfer that failed at the start skips the wait. The raw pointer stays valid because
  // `transfer` lives as long as the routine does.
  if (!transfer->done)
    co_await engine::WaitUntil{[this, t = transfer.get()] { return Arrived(*t); }};
  // Comes before any callback, so libcurl's resources are freed and the outcome is journalled
  // whatever the callback does.
  HandOver(*transfer);

  const int32_t status = static_cast<int32_t>(transfer->status);
  const std::string& response = transfer->response;
  if (log.IsEnabled(LogLevel::Debug))
  {
    log.Debug("Request returned (" + id + ") in " + Log::ToText(time().unscaledTime() - started) +
                  "s with response code " + std::to_string(status),
              "InternalHttpWorker");
    if (response.empty())
      log.Debug("Request " + id + " did not receive any data!", "InternalHttpWorker");
    else
      log.Debug("Received data size: " + std::to_string(response.size()), "InternalHttpWorker");
  }

  // Too large to read is an answer that does not read, not a passing fault: a caller that
  // retries on transport failures would fetch it again and again.
  if (transfer->tooLarge)
  {
    log.Warn("Answer of request " + id + " from the " + service + " service is larger than " +
                 std::to_string(kMaxAnswerBytes) + " bytes; not read",
             "InternalHttpWorker");
    Report(error, SDKError::Exception, HttpError{status, ""});
    co_return;
  }
  // Only 200 counts as success here, so a 204 is an error too.
  if (!transfer->errorText.empty() || status != 200)
  {
    // The server's own words win: a 404 with the body "no such game" reports that text, while a
    // time-out without any bytes reports libcurl's text and status 0.
    std::string message = response.empty() ? transfer->errorText : response;
    log.Warn("Invoking request error callback for " + id + ". Message: " + message,
             "InternalHttpWorker");
    Report(error, SDKError::RequestError, HttpError{status, std::move(message)});
    co_return;
  }

  std::string text;
  if (encrypted)
  {
    std::optional<std::string> opened = Crpyto::Decrypt(response);
    log.Debug("Decrypted request contents: " + opened.value_or(""), "InternalHttpWorker");
    if (!opened || opened->empty())
    {
      Report(error, SDKError::DecryptionError, HttpError{status, ""});
      co_return;
    }
    text = std::move(*opened);
  }
  else
  {
    text = response;
  }

  std::string problem;
  // Parsing and delivery are separate steps, so an answer that does not read goes to the error
  // callback before the success callback could run.
  std::function<void()> deliver = answer.read ? answer.read(text, &problem) : nullptr;
  if (!deliver)
  {
    // The service and the reason: a refused answer is a fault of that service's side.
    log.Exception(
        std::string("answer of request ") + id + " from the " + service + " service (" + url +
            ") does not read: " + (problem.empty() ? std::string("no reason given") : problem),
        "InternalHttpWorker");
    Report(error, SDKError::Exception, HttpError{status, ""});
    co_return;
  }
  log.Debug("Invoking request success callback for " + id + ".", "InternalHttpWorker");
  if (!encrypted)
    log.Debug(text, "InternalHttpWorker");
  deliver();
}

engine::Routine RequestRunner::Background(std::string url, bool encrypted, std::string body)
{
  std::shared_ptr<Transfer> transfer =
      StartTransfer(url, HttpMethod::Post, encrypted ? "text/plain" : "application/json",
                    std::move(body), RequestTimeoutMs(), kMaxAnswerBytes);
  if (!transfer->done)
    co_await engine::WaitUntil{[this, t = transfer.get()] { return Arrived(*t); }};
  // Nobody reads the answer, but the transfer must still be released and journalled.
  HandOver(*transfer);
}

void RequestRunner::TrackUrl(const std::string& url)
{
  StartRoutine(Track(url));
}

engine::Routine RequestRunner::Track(std::string url)
{
  std::shared_ptr<Transfer> transfer =
      StartTransfer(url, HttpMethod::Get, nullptr, {}, RequestTimeoutMs(), kMaxAnswerBytes);
  if (!transfer->done)
    co_await engine::WaitUntil{[this, t = transfer.get()] { return Arrived(*t); }};
  HandOver(*transfer);
  Log& log = Log::Instance();
  if (transfer->errorText.empty() && transfer->status == 200)
  {
    log.Debug("Tracked url " + url, "TrackUrl");
  }
  else
  {
    log.Debug("Failed tracking url " + url + " (response code " + std::to_string(transfer->status) +
                  ")",
              "TrackUrl");
    log.Debug(transfer->errorText, "TrackUrl");
  }
}

void RequestRunner::Download(const std::string& url,
                             std::function<void(std::vector<uint8_t>)> onComplete,
                             std::function<void()> onError)
{
  Log::Instance().Debug("Downloading file from url " + url, "DownloadFile");
  StartRoutine(DownloadFile(url, std::move(onComplete), std::move(onError)));
}

engine::Routine RequestRunner::DownloadFile(std::string url,
                                            std::function<void(std::vector<uint8_t>)> onComplete,
                                            std::function<void()> onError)
{
  // A time-out of 0 leaves the stall limit to end a dead download, and kMaxDownloadBytes bounds
  // its size.
  std::shared_ptr<Transfer> transfer =
      StartTransfer(url, HttpMethod::Get, nullptr, {}, 0, kMaxDownloadBytes);
  if (!transfer->done)
    co_await engine::WaitUntil{[this, t = transfer.get()] { return Arrived(*t); }};
  HandOver(*transfer);
  if (transfer->tooLarge)
    Log::Instance().Warn("File at " + url + " is larger than " + std::to_string(kMaxDownloadBytes) +
                             " bytes; not downloaded",
                         "DownloadFile");
  else if (!transfer->errorText.empty())
    Log::Instance().Debug("Download of " + url + " failed: " + transfer->errorText, "DownloadFile");
  // Accepts the whole range from 200 to 299, unlike the API requests.
  if (transfer->tooLarge || !transfer->errorText.empty() || transfer->status < 200 ||
      transfer->status >= 300)
  {
    if (onError)
      onError();
    co_return;
  }
  // An empty file is still a success and gives an empty vector.
  if (onComplete)
    onComplete(std::vector<uint8_t>(transfer->response.begin(), transfer->response.end()));
}

} // namespace vela
