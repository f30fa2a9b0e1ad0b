/*
 * Turns a request type and the two mode flags into an address: one overload fills in the current
 * settings, the other picks a host set or a local port, and an empty result tells the caller there
 * is nowhere to send the request.
 */
#include "vela/http/HttpPaths.h"

namespace vela
{
namespace
{
std::string Join(const std::string& host, const char* path)
{
  // Without this test an empty host would give the bare path "/c", which a caller checking for an
  // empty URL would take as usable.
  return host.empty() ? std::string() : host + path;
}

std::string Local(const VelaSettings& s, int32_t port, const char* path)
{
  if (s.LocalHost.empty() || port <= 0)
    return {};
  return "http://" + s.LocalHost + ":" + std::to_string(port) + path;
}
} // namespace

std::string HttpPaths::GetURL(RequestType type, bool debugMode, bool developmentMode)
{
  return GetURL(VelaSettings::Current(), type, debugMode, developmentMode);
}

std::string HttpPaths::GetURL(const VelaSettings& s, RequestType type, bool debugMode,
                              bool developmentMode)
{
  const ServiceHosts& hosts = debugMode ? s.DebugHosts : s.ProductionHosts;
  switch (type)
  {
  case RequestType::GDPRGetConsent:
    return developmentMode ? Local(s, s.LocalPorts.Consent, "/c") : Join(hosts.Consent, "/c");
  case RequestType::GDPRSetConsent:
    return developmentMode ? Local(s, s.LocalPorts.Consent, "/s") : Join(hosts.Consent, "/s");
  case RequestType::GetGameConfig:
    return developmentMode ? Local(s, s.LocalPorts.GameConfig, "") : hosts.GameConfig;
  case RequestType::Analytics:
    return hosts.Analytics;
  case RequestType::IdentityGeoLocation:
    return developmentMode ? Local(s, s.LocalPorts.GameConfig, "") : hosts.Identity;
  case RequestType::CrossPromo:
    return developmentMode ? Local(s, s.LocalPorts.CrossPromo, "") : hosts.CrossPromo;
  }
  // Reached only by a value outside the listed types, since each case above returns.
  return {};
}

} // namespace vela
