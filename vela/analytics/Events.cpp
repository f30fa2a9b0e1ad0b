#include "vela/analytics/Events.h"

#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Clock.h"

#include <cmath>

namespace vela
{

// Both values come from the caller, whereas the user properties of the same names are read from
// VelaAnalytics by the base constructor.
SessionStartEvent::SessionStartEvent(int64_t sessionId, int32_t sessionNumber)
    : EventBase("session_start")
{
  AddParameter("session_id", sessionId);
  AddParameter("session_number", sessionNumber);
}

FirstOpenEvent::FirstOpenEvent(int64_t timestamp) : EventBase("first_open")
{
  AddParameter("first_open_time", timestamp);
}

UserEngagement::UserEngagement(double engagementTimeMs, const std::string& origin)
    : EventBase("engagement")
{
  AddParameter("engagement_time_msec", engagementTimeMs);
  AddParameter("origin", origin);
}

// Turns the number into text and delegates, so level 7 is sent as "7", just as if the caller had
// passed that text.
LevelEvent::LevelEvent(int32_t level, int32_t progress, LevelStatus status, double duration,
                       const ExtraParams& extraParams)
    : LevelEvent(std::to_string(level), progress, status, duration, extraParams)
{
}

LevelEvent::LevelEvent(const std::string& level, int32_t progress, LevelStatus status,
                       double duration, const ExtraParams& extraParams)
    : EventBase("level_event")
{
  AddParameter("level", level);
  AddParameter("progress", progress);
  AddParameter("duration", duration);
  // ParameterValue has no alternative for the enum, so the status travels as its number;
  // renumbering LevelStatus would change the meaning of the events.
  AddParameter("status", static_cast<int32_t>(status));
  // Extras go last: if one repeats a key such as "level", both entries are sent and FindParameter
  // still returns the built-in one.
  AddParameters(extraParams);
}

GenericEvent::GenericEvent(const std::string& eventName) : EventBase(eventName) {}

GenericEventWithParams::GenericEventWithParams(const std::string& type,
                                               const ExtraParams& extraParams)
    : EventBase(type)
{
  AddParameters(extraParams);
}

// The cost is text and is passed on unchanged, unlike the numeric price of InAppPurchaseEvent.
MarketEvent::MarketEvent(const std::string& type, const std::string& id, const std::string& cost)
    : EventBase("market_purchase")
{
  AddParameter("type", type);
  AddParameter("id", id);
  AddParameter("cost", cost);
}

InAppPurchaseEvent::InAppPurchaseEvent(const std::string& productName, const std::string& currency,
                                       double price, bool validated)
    : EventBase("iap")
{
  AddParameter("product", productName);
  AddParameter("currency", currency);
  AddParameter("price", price);
  // Passed as text on purpose: a bool would be written as "True" or "False" by ParameterText.
  AddParameter("valid", std::string(validated ? "1" : "0"));
}

// The ad type is part of the event name here, while the request, load and missed-opportunity
// events carry it as the "type" parameter.
ImpressionEvent::ImpressionEvent(AdUnitType type, const std::string& network,
                                 const std::string& placement, double revenue,
                                 bool appendEngagement)
    : EventBase(std::string(AdTypeWord(type)) + "_impression")
{
  AddParameter("network", network);
  AddParameter("placement_id", placement);
  AddParameter("revenue", revenue);
  if (appendEngagement)
  {
    const VelaAnalytics* analytics = VelaAnalytics::Registered();
    // Measured up to the moment of construction; without a registered VelaAnalytics the parameter
    // is still sent, as "0". Being an integer, it is written in plain digits.
    const int64_t engagement = analytics ? analytics->CalculateEngagementTime(UnixTimeMs()) : 0;
    AddParameter("engagement_time_msec", engagement);
  }
}

AdRequestEvent::AdRequestEvent(AdUnitType type) : EventBase("ad_request")
{
  AddParameter("type", std::string(AdTypeWord(type)));
}

AdLoadEvent::AdLoadEvent(AdUnitType type, double seconds) : EventBase("ad_load")
{
  AddParameter("type", std::string(AdTypeWord(type)));
  // Whole milliseconds: a frame clock carries noise below them.
  AddParameter("load_time", std::round(seconds * 1000.0) / 1000.0);
}

MissedOpportunityEvent::MissedOpportunityEvent(AdUnitType type) : EventBase("missed_opportunity")
{
  AddParameter("type", std::string(AdTypeWord(type)));
}

GDPRGaveConsentEvent::GDPRGaveConsentEvent(int32_t consent) : EventBase("gdpr_gave_consent")
{
  AddParameter("consent", consent);
}

CrossPromoImpressionEvent::CrossPromoImpressionEvent(const std::string& gameId,
                                                     const std::string& gameName,
                                                     const std::string& creative)
    : EventBase("cross_promo_impression")
{
  AddParameter("game_id", gameId);
  AddParameter("game_name", gameName);
  AddParameter("creative", creative);
}

// Uses the same three keys as CrossPromoImpressionEvent, which lets clicks be set against
// impressions by game and creative; change the keys in both together.
CrossPromoClickEvent::CrossPromoClickEvent(const std::string& gameId, const std::string& gameName,
                                           const std::string& creative)
    : EventBase("cross_promo_click")
{
  AddParameter("game_id", gameId);
  AddParameter("game_name", gameName);
  AddParameter("creative", creative);
}

} // namespace vela
