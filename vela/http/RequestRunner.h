#pragma once

#include "engine/storage/Json.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/http/RequestTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vela
{

// What one transfer came to, as a journal keeps it.
struct TransferOutcome
{
  uint64_t sequence = 0; // in start order, from 1
  HttpMethod method = HttpMethod::Get;
  std::string url;
  long frame = 0;        // the frame in which the runner handed the answer over
  bool atStart = false;  // over as it was started (it could not be set up)
  long status = 0;       // the HTTP status, 0 without an answer
  std::string errorText; // the transport's error, empty when it succeeded
  bool tooLarge = false; // the answer passed its cap
  std::string body;      // the answer's bytes
};

// A journal of the runner's transfers. Recording, it hears each transfer as it starts and its
// outcome as it is handed over; replaying, every transfer started takes its recorded outcome in
// the recorded frame and nothing goes on the network.
class TransferTap
{
public:
  virtual ~TransferTap() = default;
  virtual bool Replays() const = 0;
  // Recording: a transfer starts in `frame`; returns its sequence number.
  virtual uint64_t Started(HttpMethod method, const std::string& url, long frame) = 0;
  virtual void HandedOver(const TransferOutcome& outcome) = 0;

  // Replaying: what the record holds for the next transfer started.
  struct Replayed
  {
    enum class Kind
    {
      Outcome,  // `outcome` is handed over in its frame
      Never,    // recorded, never handed over
      Mismatch, // not what the record holds next: the tap names it, the transfer fails at once
    } kind = Kind::Mismatch;
    TransferOutcome outcome;
  };
  virtual Replayed Replay(HttpMethod method, const std::string& url, long frame) = 0;
};

// The SDK's only way to talk to its services. A typed request object becomes a JSON body, sealed
// with Crpyto unless debug or development mode is on, and is sent to HttpPaths' URL for its type;
// the answer comes back as a typed object or as one RequestError. Transfers run on libcurl's multi
// interface, polled once per frame in Update on the main thread; callbacks run in the routine
// phase of the frame in which their transfer finished. Requests time out after 5 s. For every
// request exactly one of `success` and `error` is called (none when the callback is not given).
//
// TLS peer and host checks stay on for https hosts; only http and https URLs are fetched.
class RequestRunner : public AutoSingletonComponent<RequestRunner>
{
public:
  // The answer object, or null for a background request (no answer is read).
  template <class TResponse> using SuccessCallback = std::function<void(const TResponse*)>;
  using ErrorCallback = std::function<void(const RequestError&)>;

  // A request's whole time-out when the settings give none: their HTTPRequestTimeout holds.
  static constexpr long kTimeoutMs = 5000;
  // Answers are read up to a cap (after any content decoding): an API answer past it fails as
  // an answer that does not read (SDKError::Exception), a download past it fails.
  static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
  static constexpr size_t kMaxDownloadBytes = size_t{50} << 20;
  // A transfer slower than this many bytes a second for the stall time fails.
  static constexpr long kStallBytesPerSecond = 1024;
  static constexpr long kDefaultStallSeconds = 30;

  RequestRunner();
  ~RequestRunner() override;

  // POSTs `data` (written with its JSON record) to the endpoint of `type`. In background the
  // request is sent as an ordinary one whose answer is ignored, and `success` is called with null
  // at once, before anything is sent.
  template <class TRequest, class TResponse>
  void Post(RequestType type, const TRequest& data, bool inBackground,
            SuccessCallback<TResponse> success, ErrorCallback error = {})
  {
    Body body;
    body.written = engine::Json::ToJson(data, body.json, &body.problem);
    MakeRequest(type, HttpMethod::Post, std::move(body), inBackground,
                MakeAnswer<TResponse>(std::move(success)), std::move(error));
  }

  // GETs the endpoint of `type` (no body, never in background).
  template <class TResponse>
  void Get(RequestType type, SuccessCallback<TResponse> success, ErrorCallback error = {})
  {
    MakeRequest(type, HttpMethod::Get, Body{}, false, MakeAnswer<TResponse>(std::move(success)),
                std::move(error));
  }

  // GETs `url` once (5 s time-out) and only logs the outcome at Debug level.
  void TrackUrl(const std::string& url);
  // GETs `url` with no overall time-out (a large video may take long) but failing when it
  // stalls or passes kMaxDownloadBytes; exactly one of `onComplete` (the body) and `onError` (a
  // network or HTTP error) runs.
  void Download(const std::string& url, std::function<void(std::vector<uint8_t>)> onComplete,
                std::function<void()> onError);

  // The journal every runner's transfers go through (none: the network as it is). Set before
  // the SDK starts; a run's journal holds for the whole process until it is reset.
  static void SetTap(std::shared_ptr<TransferTap> tap);

  // How long a transfer may stay below kStallBytesPerSecond (tests shorten it).
  void SetStallSeconds(long seconds) { _stallSeconds = seconds; }

  // Transfers not yet finished.
  size_t InFlight() const { return _transfers.size() + _replayWaiting; }
  // Transfers still on the network: in flight, and libcurl has not finished them yet (a refused
  // connection is finished at once; its answer is handed over in a later frame).
  size_t OnTheWire() const;
  // Blocks up to `maxMilliseconds` until a transfer on the network has activity; returns at once
  // when none is (nothing would wake the wait). For headless loops that step frames faster than
  // real time.
  void WaitForActivity(int maxMilliseconds);

  struct Transfer; // one transfer in flight (public for libcurl's callbacks)

protected:
  void Update() override;

private:
  struct Body
  {
    bool written = true;
    std::string json;
    std::string problem;
  };
  // What to do with an answer: `read` parses the answer text and, on success, returns the call
  // that hands the object to the caller (empty, with `problem` set, when the text does not read).
  struct Answer
  {
    std::function<std::function<void()>(const std::string& text, std::string* problem)> read;
    std::function<void()> withoutAnswer;
  };
  struct Multi;

  template <class TResponse> static Answer MakeAnswer(SuccessCallback<TResponse> success)
  {
    Answer answer;
    answer.read = [success](const std::string& text, std::string* problem) -> std::function<void()>
    {
      auto response = std::make_shared<TResponse>();
      if (!engine::Json::FromJson(text, *response, problem))
        return {};
      return [success, response]
      {
        if (success)
          success(response.get());
      };
    };
    answer.withoutAnswer = [success]
    {
      if (success)
        success(nullptr);
    };
    return answer;
  }

  void MakeRequest(RequestType request, HttpMethod method, Body data, bool inBackground,
                   Answer answer, ErrorCallback error);
  engine::Routine InternalHttpWorker(const char* service, std::string url, HttpMethod method,
                                     bool encrypted, std::string body, Answer answer,
                                     ErrorCallback error);
  engine::Routine Track(std::string url);
  engine::Routine DownloadFile(std::string url,
                               std::function<void(std::vector<uint8_t>)> onComplete,
                               std::function<void()> onError);
  engine::Routine Background(std::string url, bool encrypted, std::string body);

  // Starts a transfer; a transfer that could not be set up comes back finished, with its error.
  std::shared_ptr<Transfer> StartTransfer(const std::string& url, HttpMethod method,
                                          const char* contentType, std::string body, long timeoutMs,
                                          size_t maxBytes);
  void Release(Transfer& transfer);
  // Whether the transfer's answer is there to hand over (a replayed one: its recorded frame came).
  bool Arrived(Transfer& transfer);
  // Releases a finished transfer whose answer is handed over now, and journals it.
  void HandOver(Transfer& transfer);
  // Lets libcurl run and marks the transfers it has finished.
  void CollectFinished();

  std::unique_ptr<Multi> _multi;
  long _stallSeconds = kDefaultStallSeconds;
  std::unordered_map<void*, std::shared_ptr<Transfer>> _transfers; // by easy handle
  size_t _replayWaiting = 0; // replayed transfers whose frame has not come
  inline static std::shared_ptr<TransferTap> _tap;
};

} // namespace vela
