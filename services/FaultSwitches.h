#pragma once

#include "engine/storage/Json.h"
#include "vela/http/RequestTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services
{

// What one endpoint does wrong, on purpose. Switches combine: the delay comes first, then a
// dropped connection, then a forced status, then the answer's body faults.
struct Fault
{
  int32_t status = 0;    // answer with this status (0: the normal status) ...
  std::string body;      // ... and this body; with no status: the answer JSON replaced by this text
  bool hasBody = false;  // `body` was given (it may be empty)
  int32_t delayMs = 0;   // wait this long before answering
  bool drop = false;     // close the connection in the middle of the answer
  bool garbage = false;  // a 200 answer whose body is neither sealed nor JSON
  bool wrongKey = false; // seal the answer with another key
  int32_t times = 0;     // apply to the next `times` requests only; 0: until cleared

  bool Any() const { return status != 0 || hasBody || delayMs > 0 || drop || garbage || wrongKey; }
};

// Text of the switches, for --help.
extern const char* const kFaultHelp;

// "Analytics:status=500,body=down" -> the endpoint and its fault. False with `error` naming the
// bad part.
bool ParseFaultSwitchList(const std::string& text, vela::RequestType& endpoint, Fault& fault,
                          std::string* error);
// {"endpoint":"Analytics","status":500,"body":"down","delay_ms":0,"drop":false,"garbage":false,
//  "wrong_key":false,"times":0}
bool ParseFaultJson(const std::string& text, vela::RequestType& endpoint, Fault& fault,
                    std::string* error);
engine::Json::Value FaultToJson(const Fault& fault);

// The faults in force, per endpoint; safe to use from the server's threads.
class FaultBoard
{
public:
  void Set(vela::RequestType endpoint, const Fault& fault);
  void Clear(std::optional<vela::RequestType> endpoint = std::nullopt);
  // The fault for one request to `endpoint` (an empty Fault when none); counts down `times`.
  Fault Take(vela::RequestType endpoint);
  engine::Json::Value ToJson() const;

private:
  mutable std::mutex _mutex;
  std::map<vela::RequestType, Fault> _faults;
};

} // namespace services
