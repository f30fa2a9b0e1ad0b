/*
 * Maps the request enums to fixed string literals, and finds a request type by searching those
 * same names, so both directions share one table of spellings.
 */
#include "vela/http/RequestTypes.h"

namespace vela
{

const char* RequestTypeName(RequestType type)
{
  switch (type)
  {
  case RequestType::GDPRGetConsent:
    return "GDPRGetConsent";
  case RequestType::GDPRSetConsent:
    return "GDPRSetConsent";
  case RequestType::GetGameConfig:
    return "GetGameConfig";
  case RequestType::Analytics:
    return "Analytics";
  case RequestType::IdentityGeoLocation:
    return "IdentityGeoLocation";
  case RequestType::CrossPromo:
    return "CrossPromo";
  }
  // Reached by a value cast from outside the enumeration, such as 6; the result is never null.
  return "";
}

const char* HttpMethodName(HttpMethod method)
{
  switch (method)
  {
  case HttpMethod::Get:
    return "Get";
  case HttpMethod::Post:
    return "Post";
  }
  return "";
}

const char* SDKErrorName(SDKError error)
{
  switch (error)
  {
  case SDKError::EncryptionError:
    return "EncryptionError";
  case SDKError::DecryptionError:
    return "DecryptionError";
  case SDKError::InvalidRequestURL:
    return "InvalidRequestURL";
  case SDKError::JSONSerializationError:
    return "JSONSerializationError";
  case SDKError::JSONNoDataError:
    return "JSONNoDataError";
  case SDKError::Exception:
    return "Exception";
  case SDKError::RequestError:
    return "RequestError";
  }
  return "";
}

std::optional<RequestType> ParseRequestType(const std::string& name)
{
  // Needs values without gaps from 0 to CrossPromo; a type numbered 6 would stay unfound until
  // this bound moves.
  for (int i = 0; i <= static_cast<int>(RequestType::CrossPromo); ++i)
    if (name == RequestTypeName(static_cast<RequestType>(i)))
      return static_cast<RequestType>(i);
  // The match is exact and case-sensitive: "Analytics" gives value 3, while "analytics" and "" end
  // here.
  return std::nullopt;
}

} // namespace vela
