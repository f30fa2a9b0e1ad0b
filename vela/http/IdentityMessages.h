#pragma once

#include "engine/storage/Json.h"

#include <string>

namespace vela
{

// Answer of the identity service's geo-location GET.
struct GetLocationResponse
{
  std::string Continent;
  std::string Country;
  std::string Region;
  std::string City;
};

STITCHWORKS_JSON_RECORD_NAMED(GetLocationResponse, (Continent, "continent"), (Country, "country"),
                              (Region, "region"), (City, "city"))

} // namespace vela
