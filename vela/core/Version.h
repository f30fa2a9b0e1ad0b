#pragma once

namespace vela
{

struct Version
{
  // The SDK's version: logged at start-up and sent with analytics and service queries.
  static constexpr const char* Number = "2.0.5";
};

} // namespace vela
