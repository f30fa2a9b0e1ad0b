#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vela
{

// Selects the service endpoint of a request.
enum class RequestType : int32_t
{
  GDPRGetConsent = 0,
  GDPRSetConsent = 1,
  GetGameConfig = 2,
  Analytics = 3,
  IdentityGeoLocation = 4,
  CrossPromo = 5,
};

enum class HttpMethod : int32_t
{
  Get = 0,
  Post = 1,
};

// The kind of a failed request.
enum class SDKError : int32_t
{
  EncryptionError = 0,        // sealing the body gave an empty result
  DecryptionError = 1,        // opening an answer gave an empty result
  InvalidRequestURL = 2,      // the request type has no URL
  JSONSerializationError = 3, // writing the request object as JSON failed
  JSONNoDataError = 4,        // the JSON body came out empty
  Exception = 5,              // reading the answer (opening or JSON parsing) failed
  RequestError = 6,           // transport failure or a status other than 200
};

// The enumeration's names, as they appear in log lines; "" for a value outside it.
const char* RequestTypeName(RequestType type);
const char* HttpMethodName(HttpMethod method);
const char* SDKErrorName(SDKError error);
// The request type of a name ("Analytics"), if it is one.
std::optional<RequestType> ParseRequestType(const std::string& name);

struct HttpError
{
  int32_t StatusCode = 0; // the HTTP status; 0 when there was none
  std::string Message;
};

struct RequestError
{
  std::optional<HttpError> Error; // absent for failures before anything was sent
  vela::SDKError SDKError = vela::SDKError::RequestError;
};

} // namespace vela
