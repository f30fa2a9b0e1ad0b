#pragma once

#include "engine/core/Event.h"

namespace vela
{

// What the consent check tells the rest of the SDK after the start-up chain has its result; the
// consent side raises it and the ads side listens, so neither includes the other.
struct ConsentEvents
{
  // A choice the player made after the start-up check completed (the privacy settings): true
  // allows personalised ads. Raised once per choice, after the session's result was updated.
  inline static engine::Event<bool> AdsConsentChanged;
};

} // namespace vela
