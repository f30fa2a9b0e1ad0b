#pragma once

#include "services/FaultSwitches.h"
#include "services/ServiceAnswers.h"
#include "vela/http/RequestTypes.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace services
{

// The folder of promoted videos shipped with the game's content.
std::filesystem::path DefaultVideoDir();

struct ServerOptions
{
  // Ports on 127.0.0.1; 0 takes any free port.
  int consentPort = 3001;    // GDPRGetConsent "/c", GDPRSetConsent "/s"
  int configPort = 3002;     // GetGameConfig (POST "/"), IdentityGeoLocation (GET "/")
  int crossPromoPort = 3003; // CrossPromo (POST "/"), promoted videos, tracking hits
  int analyticsPort = 3004;  // Analytics (POST "/")
  std::filesystem::path dataDir;
  // Served under the cross-promotion port's /videos/NAME.
  std::filesystem::path videoDir = DefaultVideoDir();
  ServiceAnswers answers = ServiceAnswers::Defaults();
  // The 32-character key shared with the SDK; sealed requests are refused without one.
  std::string key;
  // Plain JSON only. Otherwise a request is taken as sealed when its Content-Type is
  // text/plain and as plain JSON when it is application/json, and answered the same way.
  bool debug = false;
  std::vector<std::pair<vela::RequestType, Fault>> faults;
  bool quiet = false; // no line per request on stderr
};

// The stand-ins of the publisher's services, on loopback only. Control endpoints on every port:
//   GET    /_control/health     readiness probe: {"ok":true,"ports":{...}}
//   GET    /_control/faults     the faults in force
//   POST   /_control/faults     set one endpoint's fault (JSON, see ParseFaultJson)
//   DELETE /_control/faults     clear all faults, or ?endpoint=NAME for one
//   GET    /_control/events     every analytics event received, as a JSON array
//   GET    /_control/consents   the consent choice on record per device, as a JSON array
//   GET    /_control/requests   requests received per endpoint
//   POST   /_control/cross_promo  the promoted games (JSON list), replacing those in force
//   GET    /_control/tracking   the cross-promotion impression and click hits received
class ServicesServer
{
public:
  explicit ServicesServer(ServerOptions options);
  ~ServicesServer();
  ServicesServer(const ServicesServer&) = delete;
  ServicesServer& operator=(const ServicesServer&) = delete;

  // Binds every port and starts serving. False (with `error`) when a port cannot be bound or
  // the data dir cannot be made.
  bool Start(std::string* error);
  // Stops serving; waits for the server threads (delayed answers are cut short).
  void Stop();

  int ConsentPort() const;
  int ConfigPort() const;
  int CrossPromoPort() const;
  int AnalyticsPort() const;
  FaultBoard& Faults();

private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

} // namespace services
