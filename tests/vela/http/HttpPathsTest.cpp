/*
 * Checks how a request type and the two mode flags become an address, and how the enumerations are
 * named and parsed. Development mode comes first and gives a local address with a port for the
 * service; otherwise debug mode chooses between DebugHosts and ProductionHosts. Analytics is the
 * exception and stays on those hosts. The settings are passed in as an argument, so neither a
 * fixture nor a server is needed.
 */
#include "vela/http/HttpPaths.h"

#include <gtest/gtest.h>

using namespace vela;

namespace
{
// Each service has its own name and each set its own ending, so a wrong pick shows in the address.
VelaSettings Hosts()
{
  VelaSettings s;
  s.ProductionHosts = {"https://consent.prod", "https://config.prod", "https://collect.prod",
                       "https://identity.prod", "https://promo.prod"};
  s.DebugHosts = {"https://consent.dbg", "https://config.dbg", "https://collect.dbg",
                  "https://identity.dbg", "https://promo.dbg"};
  return s;
}

struct PathCase
{
  RequestType type;
  bool debug, development;
  std::string url;
};
// GoogleTest finds this function by the argument's namespace and uses it to name the failing row
// instead of dumping the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os)
{
  *os << RequestTypeName(c.type) << (c.debug ? " debug" : "")
      << (c.development ? " development" : "");
}

class HttpPathsTable : public ::testing::TestWithParam<PathCase>
{
};
} // namespace

TEST_P(HttpPathsTable, GivesTheUrlOfEachTypeAndMode)
{
  const PathCase c = GetParam();
  EXPECT_EQ(HttpPaths::GetURL(Hosts(), c.type, c.debug, c.development), c.url);
}

// Only the consent types add a path, /c to ask and /s to set. Game configuration and identity
// share local port 3002. The last row is a number outside the enumeration and gives an empty
// address.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, HttpPathsTable,
    ::testing::Values(
        PathCase{RequestType::GDPRGetConsent, false, false, "https://consent.prod/c"},
        PathCase{RequestType::GDPRGetConsent, true, false, "https://consent.dbg/c"},
        PathCase{RequestType::GDPRGetConsent, true, true, "http://127.0.0.1:3001/c"},
        PathCase{RequestType::GDPRSetConsent, false, false, "https://consent.prod/s"},
        PathCase{RequestType::GDPRSetConsent, false, true, "http://127.0.0.1:3001/s"},
        PathCase{RequestType::GetGameConfig, false, false, "https://config.prod"},
        PathCase{RequestType::GetGameConfig, true, false, "https://config.dbg"},
        PathCase{RequestType::GetGameConfig, false, true, "http://127.0.0.1:3002"},
        PathCase{RequestType::IdentityGeoLocation, false, false, "https://identity.prod"},
        PathCase{RequestType::IdentityGeoLocation, false, true, "http://127.0.0.1:3002"},
        PathCase{RequestType::CrossPromo, true, false, "https://promo.dbg"},
        PathCase{RequestType::CrossPromo, true, true, "http://127.0.0.1:3003"},
        // Analytics has no local URL: development mode leaves it on the analytics hosts.
        PathCase{RequestType::Analytics, false, false, "https://collect.prod"},
        PathCase{RequestType::Analytics, false, true, "https://collect.prod"},
        PathCase{RequestType::Analytics, true, true, "https://collect.dbg"},
        PathCase{static_cast<RequestType>(42), false, false, ""}));

TEST(HttpPathsTest, AnUnconfiguredHostGivesNoUrl)
{
  VelaSettings s; // no hosts
  // An empty host gives an empty address, not the bare path "/c", so a caller can test for
  // emptiness alone.
  EXPECT_EQ(HttpPaths::GetURL(s, RequestType::GDPRGetConsent, false, false), "");
  EXPECT_EQ(HttpPaths::GetURL(s, RequestType::Analytics, true, true), "");
  s.LocalHost = "";
  // The same holds for the local host: no ":3002" without a host in front.
  EXPECT_EQ(HttpPaths::GetURL(s, RequestType::GetGameConfig, false, true), "");
}

TEST(HttpPathsTest, NamesOfTheEnumerations)
{
  EXPECT_STREQ(RequestTypeName(RequestType::IdentityGeoLocation), "IdentityGeoLocation");
  EXPECT_STREQ(HttpMethodName(HttpMethod::Post), "Post");
  EXPECT_STREQ(SDKErrorName(SDKError::JSONSerializationError), "JSONSerializationError");
  EXPECT_EQ(ParseRequestType("CrossPromo"), RequestType::CrossPromo);
  // The spelling must match exactly, case included; an unknown name gives no value rather than
  // some default type.
  EXPECT_EQ(ParseRequestType("crosspromo"), std::nullopt);
}
