/*
 * Runs four loopback HTTP servers over one shared Impl, which holds the fault board, the answers,
 * the event and consent stores, the counters and one mutex. A connection passes through
 * process_and_close_socket and a ConnectionStream to its route, and the SDK routes hand a lambda
 * to Serve, which applies the faults and does the opening and sealing around it. The control
 * routes are the same on all four ports and act on the same state. Start has a fixed order: data
 * dir, stores, routes, ports, threads. Stop wakes delayed requests, stops the servers and joins
 * their threads.
 */
#include "services/ServicesServer.h"

#include "engine/storage/Json.h"
#include "services/AnswerBoard.h"
#include "services/ConsentStore.h"
#include "services/EventStore.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/core/Crpyto.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <httplib.h>
#include <limits>
#include <map>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace services
{
namespace
{
// Used both to bind the servers and to build the cross-promotion addresses, so the two cannot
// drift apart. A loopback address is reachable from this machine only.
constexpr const char* kHost = "127.0.0.1";

// Makes a throwaway key for the wrong_key fault, of the 32 characters that Serve asks of the real
// key. Each random byte picks one of 62 characters: byte 65 gives 65 % 62 = 3, which is 'D'.
std::string RandomKey()
{
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  std::string key;
  for (unsigned char b : bytes)
    key += kAlphabet[b % 62];
  return key;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty string is found at every position and the loop would
// not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// One accepted connection as the HTTP library reads and writes it, with two differences from
// its own: a client that half-closes after its request (shuts its sending side) is still
// answered, and the whole request must arrive within a deadline, so a client trickling its
// headers a byte at a time cannot hold a server thread for longer than that.
class ConnectionStream final : public httplib::Stream
{
public:
  static constexpr auto kRequestDeadline = std::chrono::seconds(10);
  static constexpr int kWaitMs = 2000; // the longest wait for the next bytes or room to write

  // The deadline runs from here, when a worker takes up the connection, and not from the last byte
  // received. The stream borrows the socket; process_and_close_socket closes it.
  explicit ConnectionStream(int sock)
      : _sock(sock), _deadline(std::chrono::steady_clock::now() + kRequestDeadline)
  {
  }
  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  // Returns 0 when the peer has finished sending, and -1 on an error, when nothing arrives within
  // the wait or when the request deadline has passed. An interrupted recv is simply repeated.
  ssize_t read(char* ptr, size_t size) override
  {
    if (!is_readable())
      return -1;
    ssize_t n;
    do
      n = ::recv(_sock, ptr, size, 0);
    while (n < 0 && errno == EINTR);
    return n;
  }
  // May send fewer bytes than asked; the count returned says how many. MSG_NOSIGNAL turns a write
  // to a closed connection into an error return, where SIGPIPE would by default end the whole
  // process.
  ssize_t write(const char* ptr, size_t size) override
  {
    if (!is_writable())
      return -1;
    ssize_t n;
    do
      n = ::send(_sock, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override
  {
    Address(true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override
  {
    Address(false, ip, port);
  }
  int socket() const override { return _sock; }

private:
  // Polls the socket for one kind of event. The request deadline shortens waits for input only, so
  // an answer can still be written after those 10 seconds, each write waiting at most kWaitMs.
  bool Wait(short events) const
  {
    int waitMs = kWaitMs;
    if (events == POLLIN)
    {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          _deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        return false;
      // Takes the shorter of the two limits: with 700 ms left before the deadline the wait is 700
      // ms and not 2000. A remainder under one millisecond was cut to 0 above and already counts
      // as expired.
      waitMs = static_cast<int>(std::min<long>(waitMs, left.count()));
    }
    pollfd p{_sock, events, 0};
    int r;
    do
      r = ::poll(&p, 1, waitMs);
    while (r < 0 && errno == EINTR);
    // A peer that shut its sending side still reads what is written to it: only a reset or an
    // error ends the connection.
    return r > 0 && !(p.revents & (POLLERR | POLLNVAL));
  }
  // On failure, or for an address that is not IPv4, port is 0 and ip keeps what the caller put in
  // it.
  void Address(bool remote, std::string& ip, int& port) const
  {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* a = reinterpret_cast<sockaddr*>(&address);
    port = 0;
    if ((remote ? getpeername(_sock, a, &length) : getsockname(_sock, a, &length)) != 0 ||
        address.ss_family != AF_INET)
      return;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in->sin_port);
  }

  int _sock;
  std::chrono::steady_clock::time_point _deadline;
};

// The library's server, serving each connection through a ConnectionStream: one request per
// connection, then the connection is closed.
class StandInServer final : public httplib::Server
{
private:
  // Replaces the library's own keep-alive loop. The `true` tells process_request to close after
  // this request. The stream's scope ends before the socket is closed, so nothing can use the
  // descriptor once the system may have given it to another connection.
  bool process_and_close_socket(int sock) override
  {
    bool closed = false;
    bool served = false;
    {
      ConnectionStream stream(sock);
      served = process_request(stream, true, closed, nullptr);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
  }
};
} // namespace

struct ServicesServer::Impl
{
  // Set in the constructor and only read once the server threads run, so handlers read it without
  // the mutex.
  ServerOptions options;
  FaultBoard faults;
  std::unique_ptr<AnswerBoard> answers; // settable through /_control/consent and /game_config
  // This store and the next one are made in Start, before the ports are bound. The handlers use
  // them without a null check.
  std::unique_ptr<EventStore> events;
  std::unique_ptr<ConsentStore> consents;
  StandInServer consent, config, crossPromo, analytics;
  std::vector<std::thread> threads;
  // Filled by Bind before any server thread exists and not changed afterwards, which is why
  // handlers read it without the mutex.
  std::map<std::string, int> ports;
  // Written by the socket callback set in Routes and read by Bind, which needs the raw socket to
  // widen its backlog.
  std::map<const httplib::Server*, int> listening; // each server's listening socket
  // Applies to each of the four servers, so 256 threads together.
  static constexpr int kThreadsPerPort = 64;
  static constexpr int kReadTimeoutSeconds = 2;
  static constexpr int kBacklog = 1024;
  // Also guards listening, trackingHits and stopped, and is the mutex that `stopping` waits with.
  // It is not recursive: do not call Count or Delay while holding it.
  std::mutex mutex; // requests counts, advertising ids
  // Keyed by request type name, plus "RemoteValues", "video", "track-impression" and "track-click"
  // for the routes that do not go through Serve.
  std::map<std::string, int> requests;
  // The advertising ids the consent and configuration queries carried, per endpoint, in order.
  std::map<std::string, std::vector<std::string>> advertisingIds;
  std::vector<engine::Json::Value> trackingHits; // impressions and clicks, in order
  std::condition_variable stopping;
  bool stopped = false;
  bool started = false;

  // A store that could not be read is reported but does not stop the server. The ConsentStore
  // object exists in either case, so handlers can rely on the pointer.
  void LoadConsents()
  {
    std::string problem;
    consents = std::make_unique<ConsentStore>(options.dataDir, &problem);
    if (!problem.empty())
      std::fprintf(stderr, "stitchworks-services: %s; starting with no stored consents\n",
                   problem.c_str());
  }

  void Count(const std::string& name)
  {
    std::lock_guard lock(mutex);
    ++requests[name];
  }

  // Waits `ms`, or less when the server stops.
  void Delay(int ms)
  {
    // wait_for gives the mutex up while it sleeps, so other requests go on during a delay. The
    // predicate ignores stray wake-ups and returns at once when the server has already stopped.
    std::unique_lock lock(mutex);
    stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped; });
  }

  // Writes one line per request to stderr. A status of -1 stands for a connection dropped by a
  // fault.
  void Note(const httplib::Request& req, const char* name, int status, bool sealed)
  {
    if (!options.quiet)
      std::fprintf(stderr, "stitchworks-services: %s %s %s -> %d%s\n", req.method.c_str(),
                   req.path.c_str(), name, status, sealed ? " (sealed)" : "");
  }

  // Uses the port really bound, so the addresses are right when any free port was asked for. at()
  // throws if CrossPromo has not been bound; Start binds all four ports before a request can be
  // served.
  std::string CrossPromoBase() const
  {
    return std::string("http://") + kHost + ":" + std::to_string(ports.at("CrossPromo"));
  }

  // Runs one service request through the fault switches, opening and sealing.
  // `answer` turns the request's JSON text into the answer's JSON text, or fails with a message.
  void Serve(vela::RequestType type, const httplib::Request& req, httplib::Response& res,
             const std::function<bool(const std::string&, std::string&, std::string&)>& answer)
  {
    const char* name = vela::RequestTypeName(type);
    // Counted ahead of the faults, so requests that are dropped or given a forced status still
    // show in /_control/requests.
    Count(name);
    // Taken once and kept for the whole request. Take counts down `times`, so a second call would
    // use up another turn.
    const Fault fault = faults.Take(type);
    // Looks at the start of the header only, so "text/plain; charset=utf-8" counts as sealed too.
    // The result is kept apart from `sealed` because debug mode needs it for the hint in the error
    // message below.
    const bool sealedHeader = req.get_header_value("Content-Type").rfind("text/plain", 0) == 0;
    const bool sealed = !options.debug && sealedHeader;
    if (fault.delayMs > 0)
      Delay(fault.delayMs);
    if (fault.drop)
    {
      // Headers promise a body that never comes: the client sees the connection close mid-answer.
      res.set_content_provider(64, "text/plain",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      Note(req, name, -1, sealed);
      return;
    }
    // Returns before the request is read, so nothing of it is stored: a forced 500 on
    // GDPRSetConsent leaves no consent choice behind. The body goes out as plain text even when
    // the request was sealed.
    if (fault.status != 0)
    {
      res.status = fault.status;
      res.set_content(fault.body, "text/plain");
      Note(req, name, fault.status, sealed);
      return;
    }
    auto fail = [&](int status, const std::string& message)
    {
      res.status = status;
      res.set_content(message, "text/plain");
      Note(req, name, status, sealed);
    };

    std::string requestJson = req.body;
    // An empty body is left as it is, since there is nothing to open. This lets a GET with a
    // text/plain header through; routes that need a body refuse it in Read.
    if (sealed && !req.body.empty())
    {
      if (options.key.size() != 32)
        return fail(500, "the stand-in has no 32-character cipher key (STITCHWORKS_VELA_KEY), so "
                         "it cannot open sealed bodies");
      auto opened = vela::Crpyto::Decrypt(req.body, options.key);
      if (!opened)
        return fail(400, "the body does not open with the shared key");
      requestJson = std::move(*opened);
    }
    std::string answerJson;
    std::string problem;
    // From here on the request has taken effect. The body faults below spoil only the answer, so
    // an event batch answered with garbage is still stored.
    if (!answer(requestJson, answerJson, problem))
      return fail(400, std::string(name) + " request: " + problem +
                           (options.debug && sealedHeader
                                ? " (the stand-in runs in debug mode and takes plain JSON only)"
                                : ""));
    // Replaces the JSON before sealing, so a sealed client can open the answer and then meets the
    // wrong text inside. hasBody is tested rather than the text, because an empty replacement is a
    // valid choice.
    if (fault.hasBody)
      answerJson = fault.body;
    // Comes after the replacement and returns, so garbage wins when both switches are set, and
    // over wrong_key as well.
    if (fault.garbage)
    {
      res.status = 200;
      res.set_content("%%% neither sealed nor JSON %%%", "text/plain");
      Note(req, name, 200, sealed);
      return;
    }
    // wrong_key seals the answer even when the request was plain JSON or the server runs in debug
    // mode.
    if (sealed || fault.wrongKey)
    {
      // The key is checked again because a sealed request with an empty body skipped the check
      // above. A random key always has the right length, so wrong_key works with no key
      // configured.
      if (!fault.wrongKey && options.key.size() != 32)
        return fail(500, "the stand-in has no 32-character cipher key (STITCHWORKS_VELA_KEY)");
      const std::string key = fault.wrongKey ? RandomKey() : options.key;
      auto body = vela::Crpyto::Encrypt(answerJson, key);
      if (!body)
        return fail(500, "the answer could not be sealed");
      res.status = 200;
      res.set_content(*body, "text/plain");
    }
    else
    {
      res.status = 200;
      res.set_content(answerJson, "application/json");
    }
    Note(req, name, 200, sealed);
  }

  // Parses a request body into `out`. An empty body gets a message of its own, and any other
  // failure leaves the parser's message in `problem`, which Serve sends back with status 400.
  template <class TRequest>
  static bool Read(const std::string& json, TRequest& out, std::string& problem)
  {
    if (json.empty())
    {
      problem = "empty body";
      return false;
    }
    return engine::Json::FromJson(json, out, &problem);
  }

  // Called once by Start, before Bind: the socket callback installed below has to be in place when
  // the library creates the listening sockets.
  void Routes()
  {
    consent.Post("/c",
                 [this](const httplib::Request& req, httplib::Response& res)
                 {
                   Serve(vela::RequestType::GDPRGetConsent, req, res,
                         [this](const std::string& json, std::string& out, std::string& problem)
                         {
                           vela::BaseRequest query;
                           if (!Read(json, query, problem))
                             return false;
                           // A local copy, so the changes below affect this reply and not the
                           // answer in force.
                           vela::GetConsentResponse answer = answers->Consent();
                           {
                             std::lock_guard lock(mutex);
                             advertisingIds["GDPRGetConsent"].push_back(query.UserAdvertisingId);
                           }
                           // A choice on record for the device overrides two members of the answer
                           // in force; the rest stays as set. A device that has chosen is
                           // therefore not asked again, even while the answer in force says
                           // consent is needed.
                           if (auto choice =
                                   consents->Find(query.DeviceId, query.UserAdvertisingId))
                           {
                             answer.HasConsent = true;
                             answer.AdsConsent = choice->ads_consent;
                           }
                           out = engine::Json::ToJson(answer);
                           return true;
                         });
                 });
    consent.Post(
        "/s",
        [this](const httplib::Request& req, httplib::Response& res)
        {
          Serve(vela::RequestType::GDPRSetConsent, req, res,
                [this](const std::string& json, std::string& out, std::string& problem)
                {
                  vela::SetConsentRequest choice;
                  if (!Read(json, choice, problem))
                    return false;
                  // A choice that cannot be recorded fails the request with 400, so the client is
                  // not told of a success that was not kept.
                  if (!consents->Record(
                          {choice.DeviceId, choice.UserAdvertisingId, choice.AdsConsent}, &problem))
                    return false;
                  out = engine::Json::ToJson(vela::SetConsentResponse{true});
                  return true;
                });
        });
    config.Post("/",
                [this](const httplib::Request& req, httplib::Response& res)
                {
                  Serve(vela::RequestType::GetGameConfig, req, res,
                        [this](const std::string& json, std::string& out, std::string& problem)
                        {
                          vela::GetGameConfigRequest query;
                          if (!Read(json, query, problem))
                            return false;
                          {
                            std::lock_guard lock(mutex);
                            advertisingIds["GetGameConfig"].push_back(query.UserAdvertisingId);
                          }
                          out = engine::Json::ToJson(answers->GameConfig());
                          return true;
                        });
                });
    config.Get("/",
               [this](const httplib::Request& req, httplib::Response& res)
               {
                 // The lambda ignores the request text, so this GET needs no body and cannot fail
                 // on one.
                 Serve(vela::RequestType::IdentityGeoLocation, req, res,
                       [this](const std::string&, std::string& out, std::string&)
                       {
                         out = engine::Json::ToJson(answers->Location());
                         return true;
                       });
               });
    // Not an SDK request type: the platform's remote configuration reads the game's values here.
    config.Get("/remote_values",
               [this](const httplib::Request&, httplib::Response& res)
               {
                 // Does not go through Serve: no fault applies, the answer is plain JSON whatever
                 // the Content-Type, and no request line is printed.
                 Count("RemoteValues");
                 res.set_content(engine::Json::ToJson(answers->RemoteValues()), "application/json");
               });
    CrossPromoRoutes();
    analytics.Post("/",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     Serve(vela::RequestType::Analytics, req, res,
                           [this](const std::string& json, std::string& out, std::string& problem)
                           {
                             vela::PushBatchRequest batch;
                             if (!Read(json, batch, problem))
                               return false;
                             // The whole batch is checked before the first event is stored, so a
                             // batch whose third event lacks an event_id leaves nothing behind.
                             for (const auto& event : batch.Data)
                               if (event.EventId.empty() || event.EventType.empty())
                               {
                                 problem = "an event without event_id or event_type";
                                 return false;
                               }
                             // Store what was received, member for member.
                             const auto value = engine::Json::Parse(json);
                             for (const auto& event : (*value)["data"])
                               if (!events->Append(event, &problem))
                                 return false;
                             out = engine::Json::ToJson(vela::PushBatchResponse{true});
                             return true;
                           });
                   });

    // The state is shared, so a control request to any port acts on all four services: a fault for
    // Analytics can be set through the consent port.
    for (httplib::Server* server : {&consent, &config, &crossPromo, &analytics})
    {
      server->Get("/_control/health",
                  [this](const httplib::Request&, httplib::Response& res)
                  {
                    engine::Json::Value v = {{"ok", true}};
                    for (const auto& [name, port] : ports)
                      v["ports"][name] = port;
                    res.set_content(engine::Json::Dump(v), "application/json");
                  });
      server->Get("/_control/faults", [this](const httplib::Request&, httplib::Response& res)
                  { res.set_content(engine::Json::Dump(faults.ToJson()), "application/json"); });
      server->Post("/_control/faults",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     vela::RequestType endpoint{};
                     Fault fault;
                     std::string error;
                     if (!ParseFaultJson(req.body, endpoint, fault, &error))
                     {
                       res.status = 400;
                       res.set_content("fault: " + error, "text/plain");
                       return;
                     }
                     faults.Set(endpoint, fault);
                     res.set_content(engine::Json::Dump(faults.ToJson()), "application/json");
                   });
      server->Delete("/_control/faults",
                     [this](const httplib::Request& req, httplib::Response& res)
                     {
                       // With no endpoint parameter the faults of all endpoints are cleared. An
                       // unknown name is refused and clears nothing.
                       if (req.has_param("endpoint"))
                       {
                         auto type = vela::ParseRequestType(req.get_param_value("endpoint"));
                         if (!type)
                         {
                           res.status = 400;
                           res.set_content("unknown endpoint", "text/plain");
                           return;
                         }
                         faults.Clear(*type);
                       }
                       else
                       {
                         faults.Clear();
                       }
                       res.set_content(engine::Json::Dump(faults.ToJson()), "application/json");
                     });
      server->Post("/_control/consent",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     std::string error;
                     // `error` is passed by reference, so SetAnswer sees the text that SetConsent
                     // has just put there. The other setters below work the same way.
                     SetAnswer(res, "consent", answers->SetConsent(req.body, &error), error);
                   });
      server->Post("/_control/game_config",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     std::string error;
                     SetAnswer(res, "game_config", answers->SetGameConfig(req.body, &error), error);
                   });
      server->Post("/_control/remote_values",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     std::string error;
                     SetAnswer(res, "remote_values", answers->SetRemoteValues(req.body, &error),
                               error);
                   });
      server->Get("/_control/advertising_ids",
                  [this](const httplib::Request&, httplib::Response& res)
                  {
                    std::lock_guard lock(mutex);
                    res.set_content(engine::Json::ToJson(advertisingIds), "application/json");
                  });
      CrossPromoControl(*server);
      server->Get("/_control/answers", [this](const httplib::Request&, httplib::Response& res)
                  { res.set_content(engine::Json::ToJson(answers->All()), "application/json"); });
      server->Get("/_control/events",
                  [this](const httplib::Request&, httplib::Response& res)
                  {
                    engine::Json::Value list = engine::Json::Value::array();
                    for (auto& event : events->List())
                      list.push_back(std::move(event));
                    res.set_content(engine::Json::Dump(list), "application/json");
                  });
      server->Get("/_control/consents", [this](const httplib::Request&, httplib::Response& res)
                  { res.set_content(engine::Json::ToJson(consents->List()), "application/json"); });
      server->Get("/_control/requests",
                  [this](const httplib::Request&, httplib::Response& res)
                  {
                    std::lock_guard lock(mutex);
                    res.set_content(engine::Json::ToJson(requests), "application/json");
                  });
      // httplib owns the queue it is handed. A pool wide enough that slow or stalled clients
      // (each held at most a read time-out per read) leave threads for everyone else.
      server->new_task_queue = [] { return new httplib::ThreadPool(kThreadsPerPort); };
      server->set_keep_alive_max_count(1); // an idle connection never holds a server thread
      // ConnectionStream polls with its own kWaitMs and uses neither of these two values, so a new
      // time-out has to be set there as well.
      server->set_read_timeout(kReadTimeoutSeconds, 0);
      server->set_write_timeout(5, 0);
      // A port taken by another process is refused (the library's default would share it), and
      // the listening socket is kept to widen its backlog once bound.
      server->set_socket_options(
          [this, server](int sock)
          {
            // Lets a restarted server bind its port while connections of the previous run are
            // still in TIME_WAIT.
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            // The library calls this from inside Bind's bind call. Bind must not hold the mutex at
            // that moment, or this lock would deadlock.
            std::lock_guard lock(mutex);
            listening[server] = sock;
          });
      // Two Content-Length headers that disagree leave the body's end in doubt: refused.
      server->set_pre_routing_handler(
          [](const httplib::Request& req, httplib::Response& res)
          {
            // Compares each further header with the first one as text. With none or one the loop
            // does not run, and equal repeats pass. A mismatch is answered here and does not reach
            // a route.
            const size_t count = req.get_header_value_count("Content-Length");
            for (size_t i = 1; i < count; ++i)
              if (req.get_header_value("Content-Length", i) !=
                  req.get_header_value("Content-Length"))
              {
                res.status = 400;
                res.set_content("conflicting Content-Length headers", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
              }
            return httplib::Server::HandlerResponse::Unhandled;
          });
    }
  }

  // The cross-promotion list (the promoted games' addresses on this stand-in), the promoted
  // videos (files of the video dir) and the tracking hits, which are recorded.
  void CrossPromoRoutes()
  {
    crossPromo.Post(
        "/",
        [this](const httplib::Request& req, httplib::Response& res)
        {
          Serve(vela::RequestType::CrossPromo, req, res,
                [this](const std::string& json, std::string& out, std::string& problem)
                {
                  vela::GetCrossPromotionRequest query;
                  if (!Read(json, query, problem))
                    return false;
                  std::vector<vela::GetCrossPromotionResponse> games;
                  const std::string base = CrossPromoBase();
                  // Copies each game, because the placeholders are filled in below and the list in
                  // force has to keep them.
                  for (auto game : answers->CrossPromo())
                  {
                    // The test for an empty id matters: a query without a BundleId would otherwise
                    // drop the games that have no Android id themselves.
                    if (!query.BundleId.empty() && game.AndroidBundleId == query.BundleId)
                      continue; // never promote the asking game to itself
                    for (std::string* url : {&game.Url, &game.ImpressionUrl, &game.ClickUrl})
                      ReplaceAll(*url, "{crosspromo}", base);
                    games.push_back(std::move(game));
                  }
                  out = engine::Json::ToJson(games);
                  return true;
                });
        });
    // A file name only: no folder, no leading dot.
    crossPromo.Get(R"(/videos/([A-Za-z0-9_-]+\.[A-Za-z0-9]+))",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     Count("video");
                     const std::string name = req.matches[1].str();
                     const auto file = options.videoDir / name;
                     std::string bytes;
                     // A file that is missing, lies outside the folder or cannot be read gets the
                     // same 404.
                     if (!ReadVideo(file, bytes))
                     {
                       res.status = 404;
                       res.set_content("no video " + name + " in " + options.videoDir.string(),
                                       "text/plain");
                       Note(req, "video", 404, false);
                       return;
                     }
                     res.set_content(std::move(bytes), VideoType(name));
                     Note(req, "video", 200, false);
                   });
    crossPromo.Get(R"(/track/(impression|click))",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                     const std::string kind = req.matches[1].str();
                     Count("track-" + kind);
                     // The hit is one flat object, with the query parameters beside "kind". When a
                     // parameter is repeated, its last value stays.
                     engine::Json::Value hit = {{"kind", kind}};
                     for (const auto& [name, value] : req.params)
                       hit[name] = value;
                     {
                       std::lock_guard lock(mutex);
                       trackingHits.push_back(std::move(hit));
                     }
                     res.set_content("ok", "text/plain");
                     Note(req, "track", 200, false);
                   });
  }

  // Only a regular file whose resolved path lies inside the video folder: a symbolic link to a
  // file elsewhere (or to a folder, a device, a FIFO) is served as missing.
  bool ReadVideo(const std::filesystem::path& file, std::string& bytes) const
  {
    std::error_code ec;
    // Both paths are resolved before they are compared, so a video folder that is itself reached
    // through a symbolic link still matches.
    const std::filesystem::path folder = std::filesystem::canonical(options.videoDir, ec);
    if (ec)
      return false;
    const std::filesystem::path resolved = std::filesystem::canonical(file, ec);
    // The parent has to be the folder itself, so a link to a file in one of its subfolders is
    // refused too. canonical also fails for a path that does not exist, which covers missing
    // files.
    if (ec || resolved.parent_path() != folder)
      return false;
    // Served whatever its size: the client's own download cap judges it.
    std::optional<std::string> read =
        engine::Json::ReadFile(resolved, nullptr, std::numeric_limits<size_t>::max());
    if (!read)
      return false;
    bytes = std::move(*read);
    return true;
  }

  // Chooses the type by the ending, in lower case only. Anything else counts as MP4: "a.webm"
  // gives video/webm, while "a.WEBM" gives video/mp4.
  static const char* VideoType(const std::string& name)
  {
    for (auto [extension, type] : {std::pair{".webm", "video/webm"},
                                   {".mkv", "video/x-matroska"},
                                   {".mov", "video/quicktime"}})
      if (name.ends_with(extension))
        return type;
    return "video/mp4";
  }

  //   POST /_control/cross_promo   the promoted games (a JSON list), replacing the list in force
  //   GET  /_control/tracking      the impression and click hits received, oldest first
  void CrossPromoControl(httplib::Server& server)
  {
    server.Post("/_control/cross_promo",
                [this](const httplib::Request& req, httplib::Response& res)
                {
                  std::string error;
                  SetAnswer(res, "cross_promo", answers->SetCrossPromo(req.body, &error), error);
                });
    server.Get("/_control/tracking",
               [this](const httplib::Request&, httplib::Response& res)
               {
                 // Held until the list is copied and written out, since a tracking hit arriving
                 // meanwhile could move the vector's elements.
                 std::lock_guard lock(mutex);
                 engine::Json::Value list = engine::Json::Value::array();
                 for (const auto& hit : trackingHits)
                   list.push_back(hit);
                 res.set_content(engine::Json::Dump(list), "application/json");
               });
  }

  // The answer of a control request that set `what`: the answers in force, or 400 naming the
  // problem.
  void SetAnswer(httplib::Response& res, const char* what, bool ok, const std::string& error)
  {
    if (!ok)
    {
      res.status = 400;
      res.set_content(std::string(what) + ": " + error, "text/plain");
      return;
    }
    res.set_content(engine::Json::ToJson(answers->All()), "application/json");
  }

  // Binds one server and records its real port under `name`, the key that the port getters and
  // CrossPromoBase look up. On failure it returns false and records no port.
  bool Bind(httplib::Server& server, int port, const char* name, std::string* error)
  {
    // bind_to_port only tells success or failure, so the requested port is kept as the result,
    // while bind_to_any_port returns the port the system chose. Both kinds of failure end up at 0
    // or below.
    int bound = port;
    if (port == 0)
      bound = server.bind_to_any_port(kHost);
    else if (!server.bind_to_port(kHost, port))
      bound = -1;
    if (bound <= 0)
    {
      if (error)
        *error = std::string("cannot listen on ") + kHost + ":" + std::to_string(port) + " for " +
                 name + " (port in use?)";
      return false;
    }
    // The library listens with a backlog of 5, which a burst of clients overruns.
    {
      // Calling listen again on a listening socket changes its backlog. The system may cap the
      // value below 1024. If no socket was noted, the library's backlog stays.
      std::lock_guard lock(mutex);
      if (auto it = listening.find(&server); it != listening.end())
        ::listen(it->second, kBacklog);
    }
    ports[name] = bound;
    return true;
  }
};

std::filesystem::path DefaultVideoDir()
{
  return STITCHWORKS_VIDEO_DIR;
}

// Sets up the state held in memory only; the disk and the ports are left to Start. After the move
// the parameter is empty, so the lines below read _impl->options.
ServicesServer::ServicesServer(ServerOptions options) : _impl(std::make_unique<Impl>())
{
  _impl->options = std::move(options);
  _impl->answers = std::make_unique<AnswerBoard>(_impl->options.answers);
  for (const auto& [endpoint, fault] : _impl->options.faults)
    _impl->faults.Set(endpoint, fault);
}

// Makes sure the threads are joined, because destroying a joinable std::thread ends the program. A
// second Stop after an explicit one finds no threads left.
ServicesServer::~ServicesServer()
{
  Stop();
}

bool ServicesServer::Start(std::string* error)
{
  Impl& s = *_impl;
  std::error_code ec;
  // Comes first because both stores are given this folder. The error code is tested and not the
  // return value, which is also false when the folder already exists.
  std::filesystem::create_directories(s.options.dataDir, ec);
  if (ec)
  {
    if (error)
      *error = s.options.dataDir.string() + ": cannot be made (" + ec.message() + ")";
    return false;
  }
  s.events = std::make_unique<EventStore>(s.options.dataDir);
  s.LoadConsents();
  s.Routes();
  // Stops at the first port that fails, so `error` names that one. No server thread has been
  // started by then.
  if (!s.Bind(s.consent, s.options.consentPort, "GDPR", error) ||
      !s.Bind(s.config, s.options.configPort, "GameConfig", error) ||
      !s.Bind(s.crossPromo, s.options.crossPromoPort, "CrossPromo", error) ||
      !s.Bind(s.analytics, s.options.analyticsPort, "Analytics", error))
    return false;
  // Threads start only after all four ports are bound, so no handler sees a half-filled `ports`.
  // The pointer is captured by value because the loop variable is gone before the thread ends.
  for (httplib::Server* server : {&s.consent, &s.config, &s.crossPromo, &s.analytics})
    s.threads.emplace_back([server] { server->listen_after_bind(); });
  // A stop before a server loop runs would be lost; ready means every loop is running.
  for (httplib::Server* server : {&s.consent, &s.config, &s.crossPromo, &s.analytics})
    for (int i = 0; i < 5000 && !server->is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s.started = true;
  return true;
}

// Ends serving in an order that keeps the joins short: delayed requests are woken first, then the
// servers are told to stop, then their threads are awaited. `stopped` is not set back, so this
// object is not meant to be started again.
void ServicesServer::Stop()
{
  Impl& s = *_impl;
  {
    // The flag is set under the mutex so that a Delay between its test and its sleep cannot miss
    // the wake-up and wait out its full time.
    std::lock_guard lock(s.mutex);
    s.stopped = true;
  }
  s.stopping.notify_all();
  // Makes listen_after_bind return in each server thread, which the joins below wait for.
  for (httplib::Server* server : {&s.consent, &s.config, &s.crossPromo, &s.analytics})
    server->stop();
  for (auto& t : s.threads)
    if (t.joinable())
      t.join();
  s.threads.clear();
}

int ServicesServer::ConsentPort() const
{
  // at() throws std::out_of_range if the port was not bound, so this getter and the three after it
  // are for use after a successful Start.
  return _impl->ports.at("GDPR");
}
int ServicesServer::ConfigPort() const
{
  return _impl->ports.at("GameConfig");
}
int ServicesServer::CrossPromoPort() const
{
  return _impl->ports.at("CrossPromo");
}
int ServicesServer::AnalyticsPort() const
{
  return _impl->ports.at("Analytics");
}
// Gives out the live board that Serve asks on each request, so a change made through it applies to
// requests that come later. The reference is valid as long as this server exists.
FaultBoard& ServicesServer::Faults()
{
  return _impl->faults;
}

} // namespace services
