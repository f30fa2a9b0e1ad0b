#pragma once

#include "vela/core/VelaSettings.h"
#include "vela/http/RequestTypes.h"

#include <string>

namespace vela
{

// Where each request type goes. Hosts are settings; paths and the local development layout are
// fixed:
//   GDPRGetConsent   host + "/c"     local: http://LocalHost:3001/c
//   GDPRSetConsent   host + "/s"     local: http://LocalHost:3001/s
//   GetGameConfig    host            local: http://LocalHost:3002
//   Analytics        host            no local URL: the debug or production host, as debugMode says
//   IdentityGeoLocation host         local: http://LocalHost:3002
//   CrossPromo       host            local: http://LocalHost:3003
// developmentMode wins over debugMode. An unconfigured host or an unknown type gives "".
class HttpPaths
{
public:
  static std::string GetURL(RequestType type, bool debugMode, bool developmentMode);
  static std::string GetURL(const VelaSettings& settings, RequestType type, bool debugMode,
                            bool developmentMode);
};

} // namespace vela
